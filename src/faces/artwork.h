// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace kelf::artwork {

// All pictures are drawn here, at their fixed logical pixel sizes, for any
// device pixel ratio.
QPixmap phoneTop(qreal dpr);    // 60 x 76: aerial and earpiece
QPixmap phoneBottom(qreal dpr); // 59 x 82: keypad
QPixmap infoSign(qreal dpr);    // 32 x 32: blue i in a white balloon

// 16 x 16 button pictures: six bars aligned like lines of text; the struck
// ones carry a red diagonal from the lower left to the upper right.
QPixmap alignLeft(qreal dpr);
QPixmap alignLeftStruck(qreal dpr);
QPixmap alignCenter(qreal dpr);
QPixmap alignCenterStruck(qreal dpr);
QPixmap alignRight(qreal dpr);
QPixmap alignRightStruck(qreal dpr);

QPixmap globe(int size, qreal dpr);
// The same globe on any paint device, size x size from the painter's origin.
void paintGlobe(QPainter &painter, qreal size);

QIcon globeIcon(); // main window, 16 and 32 px
QIcon infoIcon();  // help window, 16 and 32 px

} // namespace kelf::artwork
