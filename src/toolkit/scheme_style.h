// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

class QPalette;
class QStyle;

namespace kelf {

// Whether a scheme is a dark one: light text reads better on its window
// than dark text.
bool isDarkScheme(const QPalette &scheme);

// Whether the style draws its controls so that the scheme's text reads on
// them: a button and a text box are drawn and measured in their middles.
// Decided by what the running Qt draws, since its Windows styles differ by
// version and setting: windowsvista draws the system theme's light controls
// whatever the scheme, unless the theme is off (the classic and
// high-contrast looks) or, in Qt 6.4, the system is dark with the platform
// option darkmode=2, where it draws with the scheme's colours; from Qt 6.5
// it makes the system's dark mode a light scheme itself; the windows11
// style (Qt 6.7) takes its colours from the system's mode. Fusion and the
// desktops' styles draw with the scheme's colours.
bool drawsScheme(const QStyle *style, const QPalette &scheme);

// Keeps every control readable while the program runs: while the scheme is
// dark and the style Qt picked does not draw it, Fusion draws the controls
// with the scheme's colours; once the scheme is light again, the style Qt
// picked, so that a light scheme keeps the system's look. A style the user
// named (namedStyle, from -style or QT_STYLE_OVERRIDE; empty: none) is
// left as it is. Called again, it takes the new name and returns the one
// before.
QString drawDarkSchemesReadably(const QString &namedStyle);

} // namespace kelf
