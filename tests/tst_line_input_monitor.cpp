// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>

using namespace kelf;

using test::type;

namespace {

QStringList texts(const Wap &wap)
{
    QStringList t;
    for (int i = 0; i < 5; ++i)
        t << wap.Display(i)->text();
    return t;
}

int pageFullMessages(const ScriptedDialogs &d)
{
    int n = 0;
    for (const auto &c : d.calls)
        n += c.kind == ScriptedDialogs::Kind::Message && c.text == QStringLiteral("Sorry, Seite voll!") &&
             c.title == QStringLiteral("KELF");
    return n;
}

} // namespace

class LineInputMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void getLength_data();
    void getLength();
    void typing_data();
    void typing();
    void umlautsAreCharactersLikeAnyOther();
    void pasteLongerThanTheRoomLeft();
    void overtypingInsideAFullLine();
    void deletingNeverMoves();
    void focusMovesEvenIntoAFullLine();
    void undoAndCutAreChangesToo();
};

void LineInputMonitorTest::getLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("one") << QStringLiteral("a") << 1;
    QTest::newRow("full") << QStringLiteral("0123456789") << 10;
    QTest::newRow("blanks") << QStringLiteral("   ") << 3;
    // Counted in the unit of the lines' length limit.
    QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F600") << 2;
}

void LineInputMonitorTest::getLength()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    test::MainWindow w;
    w.wap->monitor().GetLength(text);
    QCOMPARE(int(w.wap->monitor().LineLength), length);
}

void LineInputMonitorTest::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("messages");

    const QString ten = QStringLiteral("abcdefghij");
    QTest::newRow("short line") << QStringLiteral("Hallo") << QStringList{"Hallo", "", "", "", ""}
                                << QStringLiteral("Display(0)") << 0;
    QTest::newRow("tenth character moves on") << ten << QStringList{ten, "", "", "", ""}
                                              << QStringLiteral("Display(1)") << 0;
    QTest::newRow("eleventh lands in the next line") << ten + "k" << QStringList{ten, "k", "", "", ""}
                                                     << QStringLiteral("Display(1)") << 0;
    QTest::newRow("four lines") << ten.repeated(4) << QStringList{ten, ten, ten, ten, ""}
                                << QStringLiteral("Display(4)") << 0;
    QTest::newRow("whole page") << ten.repeated(5) << QStringList{ten, ten, ten, ten, ten}
                                << QStringLiteral("Display(4)") << 1;
    QTest::newRow("keys beyond the page are refused") << ten.repeated(5) + "xyz"
                                                      << QStringList{ten, ten, ten, ten, ten}
                                                      << QStringLiteral("Display(4)") << 1;
}

void LineInputMonitorTest::typing()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, lines);
    QFETCH(QString, focus);
    QFETCH(int, messages);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(keys);
    QCOMPARE(texts(*w.wap), lines);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(pageFullMessages(w.dialogs), messages);
    QCOMPARE(w.dialogs.calls.size(), messages);
}

void LineInputMonitorTest::umlautsAreCharactersLikeAnyOther()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("ÄÖÜäöüßéè"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    type(QStringLiteral("€"));
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("ÄÖÜäöüßéè€"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
    QVERIFY(w.dialogs.calls.isEmpty()); // no umlaut warnings
}

void LineInputMonitorTest::pasteLongerThanTheRoomLeft()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("abc"));
    QSignalSpy changes(w.wap->Display(0), &QLineEdit::textChanged);
    QApplication::clipboard()->setText(QStringLiteral("0123456789XYZ"));
    QTest::keyClick(w.wap->Display(0), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abc0123456"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
    QCOMPARE(w.wap->Display(1)->text(), QString());

    // The same on the last line: one message, the focus stays.
    w.wap->Display(4)->setFocus();
    QTest::keyClick(w.wap->Display(4), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(4)->text(), QStringLiteral("0123456789"));
    QCOMPARE(pageFullMessages(w.dialogs), 1);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(4));
}

void LineInputMonitorTest::overtypingInsideAFullLine()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("abcdefghij"));
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QTest::keyClick(w.wap->Display(0), Qt::Key_Left, Qt::ShiftModifier);
    type(QStringLiteral("x"));
    QCOMPARE(w.wap->Display(0)->text().size(), 10);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));

    w.wap->Display(4)->setFocus();
    type(QStringLiteral("0123456789"));
    QCOMPARE(pageFullMessages(w.dialogs), 1);
    QTest::keyClick(w.wap->Display(4), Qt::Key_Home);
    QTest::keyClick(w.wap->Display(4), Qt::Key_Right, Qt::ShiftModifier);
    type(QStringLiteral("y"));
    QCOMPARE(w.wap->Display(4)->text(), QStringLiteral("y123456789"));
    QCOMPARE(pageFullMessages(w.dialogs), 2);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(4));
}

void LineInputMonitorTest::deletingNeverMoves()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("abcdefghij"));
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    QTest::keyClick(w.wap->Display(0), Qt::Key_End);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Backspace);
    QCOMPARE(int(w.wap->monitor().LineLength), 9);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QTest::keyClick(w.wap->Display(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Delete);
    QCOMPARE(int(w.wap->monitor().LineLength), 0);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QVERIFY(w.dialogs.calls.isEmpty());
}

void LineInputMonitorTest::focusMovesEvenIntoAFullLine()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    w.wap->Display(1)->setFocus();
    type(QStringLiteral("0123456789")); // line 1 full, focus on to line 2
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(2));
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    type(QStringLiteral("abcdefghij"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
    // Entering a full line without changing it shows nothing.
    QTest::mouseClick(w.wap->Display(4), Qt::LeftButton);
    type(QStringLiteral("0123456789"));
    QTest::mouseClick(w.wap->Display(3), Qt::LeftButton);
    QTest::mouseClick(w.wap->Display(4), Qt::LeftButton);
    QCOMPARE(pageFullMessages(w.dialogs), 1);
}

void LineInputMonitorTest::undoAndCutAreChangesToo()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("abc"));
    QTest::keyClick(w.wap->Display(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.wap->Display(0), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QString());
    QCOMPARE(int(w.wap->monitor().LineLength), 0);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abc"));
    QCOMPARE(int(w.wap->monitor().LineLength), 3);
}

KELF_TEST_MAIN(LineInputMonitorTest)
#include "tst_line_input_monitor.moc"
