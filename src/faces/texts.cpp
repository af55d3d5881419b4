// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/texts.h"

#include <QDir>

namespace kelf {

QString defaultPath()
{
    // On Windows too: the home folder is the user's profile folder there,
    // where a standard user may create files, unlike C:\.
    return QDir::toNativeSeparators(QDir::home().absoluteFilePath(QStringLiteral("index.wml")));
}

} // namespace kelf
