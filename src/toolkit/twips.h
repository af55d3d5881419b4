// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelf {

// Window geometry is stated in twips (1/1440 inch). At 96 logical dots per
// inch one pixel is 15 twips; every window converts through these helpers.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) { return twips / kTwipsPerPixel; }

inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

inline QSize twipSize(int width, int height) { return QSize(twipsToPixels(width), twipsToPixels(height)); }

inline QPoint twipPoint(int left, int top) { return QPoint(twipsToPixels(left), twipsToPixels(top)); }

} // namespace kelf
