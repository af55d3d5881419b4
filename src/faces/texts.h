// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf {

// Texts that both windows, or several parts of the main window, show.

// The title of message boxes that have no title of their own.
inline const QString kApplicationTitle = QStringLiteral("KELF");

// The title of the write and exit questions.
inline const QString kQuestionTitle = QStringLiteral("Sicherheitsfrage");

// What the path box holds when a window opens: index.wml in the user's
// home folder (on Windows the profile folder, C:\Users\NAME), as an
// absolute path in the system's own separators.
QString defaultPath();

} // namespace kelf
