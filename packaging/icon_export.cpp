// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Writes the program icon for the desktop's icon theme, from the same
// drawing the window uses: icon_export FOLDER writes
// FOLDER/NxN/apps/kelf.png for every size software centres and docks ask
// for, and FOLDER/scalable/apps/kelf.svg.
#include "faces/artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool writeSvg(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString path = folder + QStringLiteral("/kelf.svg");
    {
        QSvgGenerator svg;
        svg.setFileName(path);
        // 32 px at the usual 96 dots per inch.
        svg.setResolution(96);
        svg.setSize(QSize(32, 32));
        svg.setViewBox(QRect(0, 0, 32, 32));
        svg.setTitle(QStringLiteral("KELF"));
        svg.setDescription(QStringLiteral("A globe"));
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        kelf::artwork::paintGlobe(painter, 32);
        if (!painter.end())
            return false;
    }
    // The generator reports no failed write; a file with its end is proof.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("</svg>");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_export FOLDER\n");
        return 2;
    }
    const QString top = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(top).arg(size);
        if (!QDir().mkpath(folder) || !kelf::artwork::globe(size, 1.0).save(folder + QStringLiteral("/kelf.png"))) {
            std::fprintf(stderr, "cannot write the %d px icon\n", size);
            return 1;
        }
    }
    if (!writeSvg(top + QStringLiteral("/scalable/apps"))) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
