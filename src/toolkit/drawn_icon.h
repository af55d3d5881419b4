// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

#include <functional>

namespace kelf {

// Draws a square picture of size x size logical pixels at a pixel ratio.
using IconDrawing = std::function<QPixmap(int size, qreal devicePixelRatio)>;

// An icon in the given sizes that is drawn only when a size at a pixel
// ratio is asked for, and then once: a picture for a screen of another
// ratio, or a size the desktop never asks for, costs nothing at start-up.
QIcon drawnIcon(IconDrawing draw, const QList<int> &sizes);

} // namespace kelf
