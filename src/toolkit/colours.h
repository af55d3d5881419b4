// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QColor>

class QPalette;
class QPixmap;
class QWidget;

namespace kelf {

// Contrast of two colours as the web's accessibility guidelines measure it:
// 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// The least contrast that normal-sized text needs to read well.
constexpr double kReadableContrast = 4.5;

// The text colour to use on a background that the program forces: the
// scheme's own text colour where it reads well there, else black or white,
// whichever reads better. Under a light scheme on light backgrounds this is
// the scheme's colour, so nothing changes there.
QColor readableText(const QColor &background, const QColor &preferred);

// The least contrast that a picture's outline needs to stand out.
constexpr double kOutlineContrast = 3.0;

// The picture as it shows on a surface: where a pixel of its edge (an opaque
// pixel beside a transparent one) would not stand out against the surface,
// it takes the rim colour, a rim about a logical pixel wide. On a surface
// that the picture's edge already stands out against, the picture is
// returned as it is.
QPixmap outlinedAgainst(const QPixmap &picture, const QColor &surface, const QColor &rim);

// Gives a widget colours of its own that outlast a style made anew while the
// program runs: a style may give each widget a palette when it polishes it,
// as some desktop styles do when the user changes the scheme; the widget then
// takes these colours back. QPalette() hands the widget back to the scheme.
void setOwnPalette(QWidget *widget, const QPalette &palette);

} // namespace kelf
