// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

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

bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
            return true;
        if (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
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
    void wholeCharactersAtTheLimit_data();
    void wholeCharactersAtTheLimit();
    void halfACharacterNeverReplacesASelection();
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

namespace {
const QString kEmoji = QString::fromUcs4(U"\U0001F600");
const QString kFlag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");     // two regional indicators
const QString kFamily = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"); // joined by U+200D
const QString kAccented = QStringLiteral("e\u0301");                   // e and a combining acute
QString a(int n) { return QString(n, QLatin1Char('a')); }
} // namespace

void LineInputMonitorTest::wholeCharactersAtTheLimit_data()
{
    QTest::addColumn<QString>("before");   // typed into line 0 first
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");       // else typed, one key per character
    QTest::addColumn<QString>("line0");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QByteArray>("written"); // the two paragraphs' texts in the file

    QTest::newRow("emoji typed, one unit left") << a(9) << kEmoji << false << a(9) << "" << QByteArray("aaaaaaaaa|");
    QTest::newRow("emoji pasted, one unit left") << a(9) << kEmoji << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    QTest::newRow("emoji typed, two units left")
        << a(8) << kEmoji << false << a(8) + kEmoji << "" << QByteArray("aaaaaaaa&#128512;|");
    QTest::newRow("paste keeps the whole characters that fit")
        << a(8) << "b" + kEmoji + "c" << true << a(8) + "b" << "" << QByteArray("aaaaaaaab|");
    QTest::newRow("flag typed, one unit left") << a(9) << kFlag << false << a(9) << "" << QByteArray("aaaaaaaaa|");
    QTest::newRow("flag pasted, one unit left") << a(9) << kFlag << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    QTest::newRow("flag typed, three units left")
        << a(7) << kFlag << false << a(7) + kFlag.left(2) << "" << QByteArray("aaaaaaa&#127465;|");
    QTest::newRow("flag pasted, three units left: cut between its characters")
        << a(7) << kFlag << true << a(7) + kFlag.left(2) << "" << QByteArray("aaaaaaa&#127465;|");
    QTest::newRow("flag pasted, four units left")
        << a(6) << kFlag << true << a(6) + kFlag << "" << QByteArray("aaaaaa&#127465;&#127466;|");
    QTest::newRow("family pasted, one unit left") << a(9) << kFamily << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    QTest::newRow("family pasted, four units left: the man and the joiner")
        << a(6) << kFamily << true << a(6) + kFamily.left(3) << "" << QByteArray("aaaaaa&#128104;&#8205;|");
    QTest::newRow("family pasted, five units left: man, joiner, woman")
        << a(5) << kFamily << true << a(5) + kFamily.left(5) << ""
        << QByteArray("aaaaa&#128104;&#8205;&#128105;|");
    QTest::newRow("family typed, one unit left: the joiner fits, the rest goes on")
        << a(9) << kFamily << false << a(9) + kFamily.mid(2, 1) << kFamily.mid(3)
        << QByteArray("aaaaaaaaa&#8205;|&#128105;&#8205;&#128103;");
    QTest::newRow("combining mark pasted, one unit left")
        << a(9) << kAccented << true << a(9) + "e" << "" << QByteArray("aaaaaaaaae|");
    QTest::newRow("combining mark typed, one unit left: the mark goes on")
        << a(9) << kAccented << false << a(9) + "e" << kAccented.right(1) << QByteArray("aaaaaaaaae|&#769;");
    QTest::newRow("combining mark pasted, two units left")
        << a(8) << kAccented << true << a(8) + kAccented << "" << QByteArray("aaaaaaaae&#769;|");
}

void LineInputMonitorTest::wholeCharactersAtTheLimit()
{
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, line0);
    QFETCH(QString, line1);
    QFETCH(QByteArray, written);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QLineEdit *line = w.wap->Display(0);
    type(before);
    QCOMPARE(line->text(), before);
    QSignalSpy changes(line, &QLineEdit::textChanged);
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    } else {
        type(input);
    }

    QCOMPARE(line->text(), line0);
    QCOMPARE(w.wap->Display(1)->text(), line1);
    QVERIFY(!holdsHalfACharacter(line->text()));
    QVERIFY(!holdsHalfACharacter(w.wap->Display(1)->text()));
    QCOMPARE(line->cursorPosition(), int(line0.size()));
    if (line0 == before) {
        // Refused as a key at a full line is: no change, the caret stays.
        QCOMPARE(changes.size(), 0);
        QCOMPARE(QApplication::focusWidget(), line);
    } else {
        if (paste)
            QCOMPARE(changes.size(), 1);
        // The monitor counts in the line's own unit.
        QCOMPARE(QApplication::focusWidget(), line0.size() == 10 ? w.wap->Display(1) : line);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    w.wap->Text1()->setText(path);
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    const QByteArray file = test::readFile(path);
    const QList<QByteArray> texts = written.split('|');
    const QByteArray paragraphs = "<p align=\"left\">" + texts[0] + "</p>\r\n<p align=\"left\">" + texts[1] + "</p>\r\n";
    QVERIFY2(file.contains(paragraphs), file.constData());
    QVERIFY(!file.contains("&#65533;"));
}

void LineInputMonitorTest::halfACharacterNeverReplacesASelection()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QLineEdit *line = w.wap->Display(0);
    type(QStringLiteral("abcdefghij"));
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_End);
    QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
    QSignalSpy changes(line, &QLineEdit::textChanged);

    // The emoji would make the line eleven units long: the key is refused and
    // the selected "j" stays, selected.
    type(kEmoji);
    QCOMPARE(line->text(), QStringLiteral("abcdefghij"));
    QCOMPARE(line->selectedText(), QStringLiteral("j"));
    QCOMPARE(changes.size(), 0);
    QCOMPARE(QApplication::focusWidget(), line);

    // A key that fits replaces the selection as always.
    type(QStringLiteral("\u00E4"));
    QCOMPARE(line->text(), QStringLiteral("abcdefghi\u00E4"));
    // And the undo history still holds the typing before the refused key.
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(line->text(), QStringLiteral("abcdefghij"));
}

KELF_TEST_MAIN(LineInputMonitorTest)
#include "tst_line_input_monitor.moc"
