// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Writes the program icon as PNG files for the desktop's icon theme, from
// the same drawing the window uses: icon_export FOLDER writes
// FOLDER/16x16/apps/kelf.png and FOLDER/32x32/apps/kelf.png.
#include "faces/artwork.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_export FOLDER\n");
        return 2;
    }
    for (int size : {16, 32}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (!QDir().mkpath(folder) || !kelf::artwork::globe(size, 1.0).save(folder + QStringLiteral("/kelf.png"))) {
            std::fprintf(stderr, "cannot write the %d px icon\n", size);
            return 1;
        }
    }
    return 0;
}
