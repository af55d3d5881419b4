// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/texts.h"

#include <QDir>
#include <QFileInfo>

namespace kelf {

QString defaultPath()
{
#ifdef Q_OS_WIN
    if (QFileInfo(QStringLiteral("C:/")).isDir())
        return QStringLiteral("C:\\index.wml");
#endif
    return QDir::toNativeSeparators(QDir::home().absoluteFilePath(QStringLiteral("index.wml")));
}

} // namespace kelf
