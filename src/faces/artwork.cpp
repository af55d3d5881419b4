// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/artwork.h"

#include "toolkit/drawn_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace kelf::artwork {

namespace {

// Every picture is drawn once per scale and then shared: a new help window
// reuses what the first one drew.
template <typename Draw>
QPixmap cached(const char *name, qreal dpr, Draw draw)
{
    const QString key = QStringLiteral("kelf-%1@%2").arg(QLatin1String(name)).arg(dpr);
    QPixmap pixmap;
    // The cache may drop a pixmap when it needs room, so a miss is normal at any time and simply
    // draws the picture again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = draw();
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QPixmap canvas(int width, int height, qreal dpr)
{
    // The pixmap is sized in device pixels, but its ratio lets painters work in logical units. 59
    // by 82 at scale 1.5 gives 89 by 123 pixels, 88.5 being rounded up.
    QPixmap pixmap(qRound(width * dpr), qRound(height * dpr));
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined until it is filled, so this has to come before any
    // painting.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

const QColor kCase(58, 64, 72);
const QColor kCaseLight(96, 104, 114);
const QColor kScreen(170, 196, 150);

enum class Align { Left, Center, Right };

QPixmap alignment(Align align, bool struck, qreal dpr)
{
    QPixmap pixmap = canvas(16, 16, dpr);
    QPainter p(&pixmap);
    p.fillRect(QRectF(0, 0, 16, 16), QColor(212, 212, 212));
    // Long bars run from x 2 to 14 under every alignment; only the short ones move, starting at 2,
    // 4 or 6 for left, centre and right.
    for (int i = 0; i < 6; ++i) {
        const int length = (i % 2 == 0) ? 12 : 8;
        const int x = align == Align::Left ? 2 : align == Align::Right ? 14 - length : (16 - length) / 2;
        p.fillRect(QRectF(x, 2 + i * 2, length, 1), Qt::black);
    }
    // The stroke comes last so that it lies over the bars, and smoothing is switched on only here,
    // which keeps the bars' edges hard.
    if (struck) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(220, 0, 0), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(1, 15), QPointF(15, 1));
    }
    return pixmap;
}

} // namespace

QPixmap phoneTop(qreal dpr)
{
    return cached("phoneTop", dpr, [dpr] {
        QPixmap pixmap = canvas(60, 76, dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // aerial stub on the upper right
        p.setPen(Qt::NoPen);
        p.setBrush(kCase);
        p.drawRoundedRect(QRectF(42, 0, 9, 22), 3, 3);
        // body, open towards the display below
        QPainterPath body;
        // The body reaches to y 88 on a canvas that ends at 76. Its lower corners begin to curve
        // at y 74, so nearly all of the rounding is cut off and the sides meet the bottom edge
        // almost straight.
        body.addRoundedRect(QRectF(1, 16, 58, 72), 14, 14);
        p.setBrush(kCase);
        p.drawPath(body);
        p.setBrush(kCaseLight);
        p.drawRoundedRect(QRectF(5, 20, 50, 40), 10, 10);
        // earpiece slots
        p.setBrush(QColor(20, 22, 26));
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(20, 28 + i * 4, 20, 2), 1, 1);
        // top edge of the display window
        p.setBrush(kScreen.darker(130));
        p.drawRect(QRectF(6, 66, 48, 10));
        return pixmap;
    });
}

QPixmap phoneBottom(qreal dpr)
{
    return cached("phoneBottom", dpr, [dpr] {
        QPixmap pixmap = canvas(59, 82, dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kCase);
        // Starting at y -12 puts the upper rounding above the canvas, as it ends at y 2, while the
        // lower corners at y 81 stay visible.
        p.drawRoundedRect(QRectF(0.5, -12, 58, 93), 14, 14);
        // navigation keys
        p.setBrush(QColor(120, 160, 210));
        p.drawRoundedRect(QRectF(8, 4, 16, 7), 3, 3);
        p.drawRoundedRect(QRectF(35, 4, 16, 7), 3, 3);
        // twelve keys in four rows of three
        p.setBrush(QColor(222, 224, 228));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRoundedRect(QRectF(8 + col * 16, 16 + row * 13, 12, 9), 3, 3);
        // microphone hole
        p.setBrush(QColor(20, 22, 26));
        p.drawEllipse(QRectF(27, 71, 5, 3));
        return pixmap;
    });
}

QPixmap infoSign(qreal dpr)
{
    return cached("infoSign", dpr, [dpr] {
        QPixmap pixmap = canvas(32, 32, dpr);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath balloon;
        balloon.addEllipse(QRectF(1.5, 1.5, 29, 24));
        QPainterPath tail;
        tail.moveTo(8, 21);
        tail.lineTo(5, 31);
        tail.lineTo(16, 24);
        // Merged into one path, balloon and tail get a single outline; drawn separately, the pen
        // would leave a line where they meet.
        balloon = balloon.united(tail);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(Qt::white);
        p.drawPath(balloon);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 64, 200));
        p.drawEllipse(QRectF(14, 5, 4.5, 4.5));
        p.drawRoundedRect(QRectF(14, 11, 4.5, 11), 1, 1);
        p.drawRect(QRectF(12, 11, 3, 2));
        p.drawRect(QRectF(12, 20, 8.5, 2));
        return pixmap;
    });
}

template <Align A, bool Struck>
QPixmap alignmentPicture(qreal dpr)
{
    // Picture and strike both go into the name, as in "align1struck" for the struck centre one, so
    // the six variants never share a cache entry. The array must outlive the call below, which
    // reads its characters.
    const QByteArray name = "align" + QByteArray::number(int(A)) + (Struck ? "struck" : "");
    return cached(name.constData(), dpr, [dpr] { return alignment(A, Struck, dpr); });
}

QPixmap alignLeft(qreal dpr) { return alignmentPicture<Align::Left, false>(dpr); }
QPixmap alignLeftStruck(qreal dpr) { return alignmentPicture<Align::Left, true>(dpr); }
QPixmap alignCenter(qreal dpr) { return alignmentPicture<Align::Center, false>(dpr); }
QPixmap alignCenterStruck(qreal dpr) { return alignmentPicture<Align::Center, true>(dpr); }
QPixmap alignRight(qreal dpr) { return alignmentPicture<Align::Right, false>(dpr); }
QPixmap alignRightStruck(qreal dpr) { return alignmentPicture<Align::Right, true>(dpr); }

void paintGlobe(QPainter &p, qreal size)
{
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32-unit grid, pen widths included: at size 16 the 1.2 outline
    // becomes 0.6 wide. The scale, pen and brush stay changed on the caller's painter, so a caller
    // that paints on must save and restore around this call.
    const qreal s = size / 32.0;
    p.scale(s, s);
    const QRectF ball(1.5, 1.5, 29, 29);
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    p.setBrush(QColor(0, 110, 220));
    p.drawEllipse(ball);
    // land masses
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 60));
    QPainterPath land;
    // Overlapping masses stay land, which large icons would show as a gap.
    land.setFillRule(Qt::WindingFill);
    land.addEllipse(QRectF(6, 6, 10, 8));
    land.addEllipse(QRectF(9, 13, 6, 10));
    land.addEllipse(QRectF(18, 9, 8, 7));
    land.addEllipse(QRectF(19, 17, 6, 8));
    QPainterPath clip;
    clip.addEllipse(ball);
    // The clip keeps land inside the ball even if the ellipses are moved; restoring lifts it again
    // before the grid lines are drawn.
    p.save();
    p.setClipPath(clip);
    p.drawPath(land);
    p.restore();
    // meridians and the equator
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(220, 240, 255), 0.8));
    p.drawEllipse(QRectF(9, 1.5, 14, 29));
    p.drawLine(QPointF(16, 1.5), QPointF(16, 30.5));
    p.drawLine(QPointF(1.5, 16), QPointF(30.5, 16));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This is
    // therefore the upper half of its ellipse, and the next call draws the lower half.
    p.drawArc(QRectF(3, 5, 26, 8), 0, 180 * 16);
    p.drawArc(QRectF(3, 19, 26, 8), 180 * 16, 180 * 16);
}

QPixmap globe(int size, qreal dpr)
{
    // The size varies here, so the globe is drawn anew at each size and does not go through
    // cached.
    QPixmap pixmap = canvas(size, size, dpr);
    QPainter p(&pixmap);
    paintGlobe(p, size);
    return pixmap;
}

QIcon globeIcon() { return drawnIcon(globe, {16, 32}); }

QIcon infoIcon()
{
    QIcon icon;
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(infoSign(dpr));
        // scaled counts device pixels, hence the factor: at scale 2 the 64-pixel sign shrinks to
        // 32 pixels.
        QPixmap small =
            infoSign(dpr).scaled(qRound(16 * dpr), qRound(16 * dpr), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, those 32 pixels count as a 16-unit picture at scale 2, not as a
        // 32-unit one at scale 1.
        small.setDevicePixelRatio(dpr);
        icon.addPixmap(small);
    }
    return icon;
}

} // namespace kelf::artwork
