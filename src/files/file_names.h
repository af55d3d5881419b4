// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelf {

// A file name's bytes as text and back, without loss. On POSIX systems a
// name is bytes, usually UTF-8 but not always (an old disk, an archive from
// a Latin-1 system: "gr\xfc\xdfe.wml"). Qt 6 decodes names as UTF-8 and
// turns every byte that is not into U+FFFD, so such a file could neither be
// opened nor written back under its own name. Here each such byte becomes a
// lone low surrogate U+DC80..U+DCFF instead, and becomes the byte again on
// the way back. On Windows, whose names are text already, both are
// QFile's.
QString decodeFileName(const QByteArray &bytes);

// The bytes for path, or nothing when no name has them: a NUL, which would
// end the name early, or a surrogate that decodeFileName does not make.
std::optional<QByteArray> encodeFileName(const QString &path);

// The path made absolute against the working folder and cleaned of "." and
// "..", naming the file the system takes for path: a ".." after a link goes
// back from where the link leads, as the system goes. The working folder's
// name is as the file system spells it (Qt's own would turn a folder name
// that is not UTF-8 into U+FFFD).
QString absoluteFileName(const QString &path);

// Whether path names nothing yet, not even a link that points nowhere, in a
// folder that exists: a new file that writing would make. Asked under the
// path's own bytes, as the reader and the writer ask.
bool isNewFile(const QString &path);

} // namespace kelf
