// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The help window opens wholly on screen at a large scale: run with
// QT_SCALE_FACTOR=2 on a screen of 1280 x 1024, where its fixed place would
// leave a third of it outside.
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QPushButton>
#include <QScreen>

using namespace kelf;

class HelpPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void helpWindowOpensOnScreen_data();
    void helpWindowOpensOnScreen();
};

void HelpPlacementTest::initTestCase()
{
    // Otherwise the fixed place fits and nothing here is tested.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect fixed = Form1().geometry();
    QVERIFY2(!area.contains(fixed), qPrintable(QStringLiteral("the screen's area %1 x %2 holds the help window at "
                                                              "its fixed place; run with QT_SCALE_FACTOR=2")
                                                   .arg(area.width())
                                                   .arg(area.height())));
}

void HelpPlacementTest::helpWindowOpensOnScreen_data()
{
    QTest::addColumn<QString>("corner"); // where the main window is
    for (const char *corner : {"top left", "top right", "bottom left", "bottom right"})
        QTest::newRow(corner) << corner;
}

void HelpPlacementTest::helpWindowOpensOnScreen()
{
    QFETCH(QString, corner);
    test::MainWindow w;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(w.showAndActivate());
    const QSize outer = w.wap->frameGeometry().size();
    const int x = corner.endsWith(QLatin1String("left")) ? area.left() : area.right() + 1 - outer.width();
    const int y = corner.startsWith(QLatin1String("top")) ? area.top() : area.bottom() + 1 - outer.height();
    w.wap->move(x, y);
    QTRY_COMPARE(w.wap->frameGeometry().topLeft(), QPoint(x, y));

    QTest::mouseClick(w.wap->button(Button::Command15), Qt::LeftButton);
    Form1 *form = w.wap->help().window();
    QVERIFY(form && QTest::qWaitForWindowExposed(form));
    // The place is the window manager's to settle; then all of it, frame
    // and all, lies inside the area.
    QTRY_VERIFY2(area.contains(form->frameGeometry()),
                 qPrintable(QStringLiteral("the help window at %1,%2 (%3 x %4) is outside %5 x %6")
                                .arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(form->frameGeometry().width())
                                .arg(form->frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
    QCOMPARE(form->size(), QSize(457, 412));
}

KELF_TEST_MAIN(HelpPlacementTest)
#include "tst_help_placement.moc"
