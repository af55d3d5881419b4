// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The desktop icons as icon_export writes them for the package: every size
// the icon theme and software centres ask for, each the window's own globe,
// and an SVG that draws the same picture.
#include "faces/artwork.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The largest difference of one colour channel, alpha included, between
// two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private slots:
    void initTestCase()
    {
        QVERIFY(folder_.isValid());
        QProcess exporter;
        exporter.start(QStringLiteral(KELF_ICON_EXPORT), {folder_.path()});
        QVERIFY2(exporter.waitForFinished(60000), "icon_export did not end");
        QCOMPARE(exporter.exitStatus(), QProcess::NormalExit);
        QVERIFY2(exporter.exitCode() == 0, exporter.readAllStandardError().constData());
    }

    void pngIsTheWindowsGlobe_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d px", size) << size;
    }
    void pngIsTheWindowsGlobe()
    {
        QFETCH(int, size);
        const QImage icon(folder_.filePath(QStringLiteral("%1x%1/apps/kelf.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        // Transparent corners, an opaque middle: a round icon on any panel.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        QCOMPARE(largestDifference(icon, kelf::artwork::globe(size, 1.0).toImage()), 0);
    }

    // The SVG generator leaves out what it cannot write (clipping among it):
    // drawn at a large size, the SVG must show what the drawing shows.
    void svgDrawsTheSamePicture_data()
    {
        QTest::addColumn<int>("size");
        QTest::addRow("64 px") << 64;
        QTest::addRow("256 px") << 256;
    }
    void svgDrawsTheSamePicture()
    {
        QFETCH(int, size);
        QSvgRenderer svg(folder_.filePath(QStringLiteral("scalable/apps/kelf.svg")));
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBox(), QRect(0, 0, 32, 32));
        QImage drawn(size, size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
        }
        const QImage expected(folder_.filePath(QStringLiteral("%1x%1/apps/kelf.png").arg(size)));
        // Edges may be smoothed a little differently; a shape that is
        // missing or out of place differs by far more.
        QVERIFY2(largestDifference(drawn, expected) <= 16,
                 qPrintable(QStringLiteral("largest difference %1").arg(largestDifference(drawn, expected))));
    }
};

QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
