// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Writes the program icon as a Windows icon file, from the same drawing the
// window uses: icon_ico FILE.ico. Each size Explorer and the Start menu ask
// for is one PNG picture in the file, as Windows Vista and later read them.
#include "faces/artwork.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

void put16(QByteArray &out, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_ico FILE.ico\n");
        return 2;
    }
    const QList<int> sizes = {16, 24, 32, 48, 256};
    QList<QByteArray> pictures;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) ||
            !kelf::artwork::globe(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG")) {
            std::fprintf(stderr, "cannot draw the %d px icon\n", size);
            return 1;
        }
        pictures.append(png);
    }
    // The header, then one entry of 16 bytes per picture (a width or height
    // of 256 is written as 0), then the pictures.
    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, quint16(sizes.size()));
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const char side = char(sizes[i] >= 256 ? 0 : sizes[i]);
        ico.append(side).append(side).append('\0').append('\0');
        put16(ico, 1);  // colour planes
        put16(ico, 32); // bits per pixel
        put32(ico, quint32(pictures[i].size()));
        put32(ico, offset);
        offset += quint32(pictures[i].size());
    }
    for (const QByteArray &png : pictures)
        ico.append(png);
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
