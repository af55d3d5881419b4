// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/page_opening.h"

#include "files/bounded_read.h"
#include "wml/quoting.h"

#include <QDir>

namespace kelf {

PageReading openPageFile(const QString &path, QByteArray *bytes)
{
    const FileBytes file = readPageFile(path);
    if (!file.bytes)
        return {std::nullopt, file.reason};
    // Filled before parsing, so the caller has the bytes whatever readPage makes of them; a failed
    // read leaves them untouched.
    if (bytes)
        *bytes = *file.bytes;
    return readPage(*file.bytes);
}

QString pageRefusal(const QString &path, const QString &reason)
{
    // One arg() call fills both places at once, so a "%2" within the file name stays plain text.
    return QStringLiteral("Die Datei %1 kann KELF nicht anzeigen: %2")
        .arg(shownPath(QDir::toNativeSeparators(path)), reason);
}

} // namespace kelf
