// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QColor>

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

} // namespace kelf
