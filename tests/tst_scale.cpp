// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>

using namespace kelf;

// Runs on an offscreen desktop of three screens with the pixel ratios 1, 2
// and 1.5, side by side (tests/data/three_screens.json).
class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void picturesFollowTheScreen_data();
    void picturesFollowTheScreen();
    void alignmentPicturesAreCrisp_data();
    void alignmentPicturesAreCrisp();
};

namespace {

QScreen *screenWithRatio(qreal dpr)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        if (qFuzzyCompare(screen->devicePixelRatio(), dpr))
            return screen;
    return nullptr;
}

} // namespace

void ScaleTest::initTestCase()
{
    QVERIFY2(screenWithRatio(1.0) && screenWithRatio(2.0) && screenWithRatio(1.5),
             "the test needs the three offscreen screens of tests/data/three_screens.json");
}

void ScaleTest::picturesFollowTheScreen_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("ratio 2") << 2.0;
    QTest::newRow("ratio 1.5") << 1.5;
}

void ScaleTest::picturesFollowTheScreen()
{
    QFETCH(qreal, dpr);
    test::MainWindow w;
    w.wap->setScreen(screenWithRatio(1.0));
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->button(Button::Command15), Qt::LeftButton);
    Form1 *form = w.wap->help().window();
    QVERIFY(form && QTest::qWaitForWindowExposed(form));

    // Each picture and its logical size.
    const struct {
        QLabel *image;
        QSize size;
    } pictures[] = {
        {w.wap->Image1(), {60, 76}}, {w.wap->Image2(), {59, 82}}, {form->Image1(0), {32, 32}},
        {form->Image1(2), {60, 76}}, {form->Image2(), {59, 82}},
    };
    for (const auto &p : pictures) {
        QCOMPARE(p.image->pixmap().devicePixelRatio(), 1.0);
        QCOMPARE(p.image->pixmap().size(), p.size);
    }

    // Both windows move to the screen of another ratio: every picture is
    // drawn anew, with as many device pixels as the ratio asks for.
    w.wap->setScreen(screenWithRatio(dpr));
    form->setScreen(screenWithRatio(dpr));
    for (const auto &p : pictures) {
        QTRY_COMPARE(p.image->pixmap().devicePixelRatio(), dpr);
        QCOMPARE(p.image->pixmap().size(), (QSizeF(p.size) * dpr).toSize());
        QCOMPARE(p.image->pixmap().deviceIndependentSize().toSize(), p.size);
        // The picture was drawn for the ratio its label now has.
        QCOMPARE(p.image->devicePixelRatioF(), dpr);
    }

    // And back.
    w.wap->setScreen(screenWithRatio(1.0));
    QTRY_COMPARE(w.wap->Image1()->pixmap().devicePixelRatio(), 1.0);
    QCOMPARE(w.wap->Image1()->pixmap().size(), QSize(60, 76));
}

void ScaleTest::alignmentPicturesAreCrisp_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<qreal>("dpr");
    for (qreal dpr : {1.0, 1.5, 2.0}) {
        QTest::addRow("centred at %g", dpr) << Button::Command7 << dpr;
        QTest::addRow("left at %g", dpr) << Button::Command9 << dpr;
        QTest::addRow("right at %g", dpr) << Button::Command12 << dpr;
    }
}

// The alignment pictures are black bars on grey, with no shade between: at
// every ratio, the button as it shows on the screen has, around its bars,
// only the bars' black and the picture's grey. A picture scaled from
// another ratio would blur the bars' edges into greys between the two.
void ScaleTest::alignmentPicturesAreCrisp()
{
    QFETCH(Button, button);
    QFETCH(qreal, dpr);
    test::MainWindow w;
    w.wap->setScreen(screenWithRatio(1.0));
    QVERIFY(w.showAndActivate());
    w.wap->setScreen(screenWithRatio(dpr));
    QPushButton *b = w.wap->button(button);
    QTRY_COMPARE(b->devicePixelRatioF(), dpr);
    const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), (QSizeF(b->size()) * dpr).toSize());

    // The bars' box: from the first black pixel to the last, both ways.
    QRect bars;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(0, 0, 0))
                bars |= QRect(x, y, 1, 1);
    QVERIFY2(bars.width() >= qRound(12 * dpr) - 1 && bars.height() >= qRound(11 * dpr) - 1,
             qPrintable(QStringLiteral("the bars' black covers %1 x %2").arg(bars.width()).arg(bars.height())));
    QSet<QRgb> between;
    for (int y = bars.top(); y <= bars.bottom(); ++y)
        for (int x = bars.left(); x <= bars.right(); ++x)
            if (const QRgb c = shown.pixel(x, y); c != qRgb(0, 0, 0) && c != qRgb(212, 212, 212))
                between.insert(c);
    QVERIFY2(between.isEmpty(),
             qPrintable(QStringLiteral("%1 shades between black and the grey, such as #%2")
                            .arg(between.size())
                            .arg(between.isEmpty() ? 0 : *between.begin() & 0xffffff, 6, 16, QLatin1Char('0'))));
}

KELF_TEST_MAIN(ScaleTest)
#include "tst_scale.moc"
