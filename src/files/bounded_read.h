// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelf {

// Larger files are no page KELF can show; they are refused unread.
constexpr qint64 kPageFileLimit = 64 * 1024;

// The bytes of the file at path, or why it cannot be read: missing, a
// folder, not a regular file (a pipe or a device, which would block or
// never end), no permission, over the limit. The file is opened for reading
// only and never changed.
struct FileBytes {
    std::optional<QByteArray> bytes;
    QString reason;
};
FileBytes readPageFile(const QString &path);

} // namespace kelf
