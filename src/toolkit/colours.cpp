// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/colours.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelf {

namespace {

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// Sets the widget's own palette again once a new style has polished it.
class PaletteKeeper : public QObject {
public:
    explicit PaletteKeeper(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    QPalette palette;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->palette() != palette || widget->palette().resolveMask() != palette.resolveMask())
                widget->setPalette(palette);
        }
        return false;
    }
};

} // namespace

QPixmap outlinedAgainst(const QPixmap &picture, const QColor &surface, const QColor &rim)
{
    if (picture.isNull())
        return picture;
    // Read through the scan lines: QImage::pixel() for every neighbour of
    // every pixel cost more than drawing the picture.
    const QImage in = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = in.width(), h = in.height();
    // Opaque enough to count as the picture.
    std::vector<unsigned char> solid(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < w; ++x)
            solid[size_t(y) * size_t(w) + size_t(x)] = qAlpha(line[x]) >= 128;
    }
    const int width = qMax(1, qRound(picture.devicePixelRatio()));
    // On the edge: a solid pixel with a pixel that is not, or the surface
    // beyond the image's border, within width of it.
    const auto onEdge = [&](int x, int y) {
        if (x < width || y < width || x >= w - width || y >= h - width)
            return true;
        for (int dy = -width; dy <= width; ++dy) {
            const unsigned char *row = &solid[size_t(y + dy) * size_t(w)];
            for (int dx = -width; dx <= width; ++dx)
                if (!row[x + dx])
                    return true;
        }
        return false;
    };
    // Whether a colour stands out, once for each colour: an edge has few.
    QHash<QRgb, bool> faintColours;
    const auto isFaint = [&](QRgb pixel) {
        const QRgb colour = pixel | 0xff000000u; // QColor(QRgb) ignores alpha too
        auto known = faintColours.constFind(colour);
        if (known == faintColours.constEnd())
            known = faintColours.insert(colour, contrastRatio(QColor(colour), surface) < kOutlineContrast);
        return *known;
    };
    // The edge's pixels, and those of them that do not stand out.
    int edge = 0;
    QList<QPoint> faint;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(in.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!solid[size_t(y) * size_t(w) + size_t(x)] || !onEdge(x, y))
                continue;
            ++edge;
            if (isFaint(line[x]))
                faint.append(QPoint(x, y));
        }
    }
    // A picture whose edge mostly stands out has its outline: a light fill
    // beside a dark pen is no reason for a rim.
    if (faint.size() * 2 <= edge)
        return picture;
    QImage out = in;
    for (const QPoint &p : faint)
        out.setPixel(p, rim.rgb());
    QPixmap result = QPixmap::fromImage(out);
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

void setOwnPalette(QWidget *widget, const QPalette &palette)
{
    PaletteKeeper *keeper = nullptr;
    for (QObject *child : widget->children())
        if ((keeper = dynamic_cast<PaletteKeeper *>(child)))
            break;
    if (!keeper)
        keeper = new PaletteKeeper(widget);
    keeper->palette = palette;
    widget->setPalette(palette);
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableText(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(background, preferred) >= kReadableContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

} // namespace kelf
