// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/drawn_icon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVersionNumber>

#include <algorithm>
#include <memory>

namespace kelf {

namespace {

class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(IconDrawing draw, QList<int> sizes) : draw_(std::move(draw)), sizes_(std::move(sizes))
    {
        std::sort(sizes_.begin(), sizes_.end());
    }

    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> result;
        for (int size : sizes_)
            result << QSize(size, size);
        return result;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = logicalSide(size);
        return QSize(side, side).boundedTo(size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const qreal dpr = scale > 0 ? scale : 1.0;
        return drawn(sizeIsInDevicePixels() ? QSize(qRound(size.width() / dpr), qRound(size.height() / dpr)) : size,
                     mode, dpr);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, drawn(rect.size(), mode, dpr));
    }

private:
    // QIcon::pixmap() hands its engine the size in device pixels up to Qt
    // 6.7 and in device-independent pixels from Qt 6.8 on. What counts is
    // the Qt that runs, not the one the program was built with.
    static bool sizeIsInDevicePixels()
    {
        static const bool devicePixels = QLibraryInfo::version() < QVersionNumber(6, 8, 0);
        return devicePixels;
    }

    // The picture for a size in device-independent pixels at a pixel ratio.
    QPixmap drawn(const QSize &size, QIcon::Mode mode, qreal dpr)
    {
        const int side = logicalSide(size);
        const QString key = QStringLiteral("%1@%2/%3").arg(side).arg(dpr).arg(int(mode));
        const auto known = drawn_.constFind(key);
        if (known != drawn_.constEnd())
            return *known;
        QPixmap pixmap = draw_(side, dpr);
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            pixmap.setDevicePixelRatio(dpr);
        }
        drawn_.insert(key, pixmap);
        return pixmap;
    }

    // The smallest size that is at least as large as asked for, else the
    // largest there is.
    int logicalSide(const QSize &size) const
    {
        const int wanted = std::min(size.width(), size.height());
        for (int side : sizes_)
            if (side >= wanted)
                return side;
        return sizes_.isEmpty() ? wanted : sizes_.constLast();
    }

    IconDrawing draw_;
    QList<int> sizes_;
    QHash<QString, QPixmap> drawn_;
};

} // namespace

QIcon drawnIcon(IconDrawing draw, const QList<int> &sizes)
{
    return QIcon(new DrawnIconEngine(std::move(draw), sizes));
}

} // namespace kelf
