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

// Whether the style draws the controls with a dark scheme's colours. Not so
// Windows' own style ("windowsvista") while the system's theme draws: its
// buttons and boxes are the theme's light ones, whatever the scheme, and the
// scheme's light text on them cannot be read. Under the classic look and the
// high-contrast themes Qt draws them itself, with the scheme's colours. The
// Windows 11 style follows the system's dark mode (from Qt 6.7), not a dark
// scheme of the program's own. Any other style, Fusion and the desktops'
// among them, draws with the scheme's colours.
bool drawsDarkSchemes(const QStyle *style);

// Keeps every control readable while the program runs: while the scheme is
// dark and the style Qt picked does not draw it, Fusion draws the controls,
// with the scheme's colours; once the scheme is light again, the style Qt
// picked, so that a light scheme keeps the system's look. A style the user
// named (namedStyle, from -style or QT_STYLE_OVERRIDE; empty: none) is
// left as it is. Called again, it takes the new name and returns the one
// before.
QString drawDarkSchemesReadably(const QString &namedStyle);

} // namespace kelf
