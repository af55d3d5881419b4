// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "wml/page_reader.h"

#include <QString>

namespace kelf {

// The page in the file at path, or why it does not open.
PageReading openPageFile(const QString &path);

// What the user reads when the file at path does not open.
QString pageRefusal(const QString &path, const QString &reason);

// A path as a message shows it: in quotes, whole, with its control, format
// and separator characters as escapes ("\n", "\u202E"), so that a name can
// neither write lines of its own into the message nor turn its text round;
// an empty path shows as „“.
QString shownPath(const QString &path);

} // namespace kelf
