// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include "wml/page_document.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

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

// Looks for a surrogate without its partner. QString holds UTF-16, where a character above U+FFFF
// takes two units, a high surrogate followed by a low one. U+1F600 is D83D DE00: the whole pair
// passes, while either unit alone gives true. Empty text gives false.
bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bounds test comes first, so a high surrogate as the last unit counts as a half and
        // at() is not called past the end. The low surrogate below has the same guard at the start
        // of the text.
        if (c.isHighSurrogate() && !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
            return true;
        if (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

// Counts only messages whose kind, text and title match. Other dialogs do not add to the number,
// so a test that wants no other dialog must also look at the size of calls.
int pageFullMessages(const ScriptedDialogs &d)
{
    int n = 0;
    for (const auto &c : d.calls)
        n += c.kind == ScriptedDialogs::Kind::Message && c.text == QStringLiteral("Sorry, Seite voll!") &&
             c.title == QStringLiteral("KELF");
    return n;
}

// Drops a file from the file manager onto the window and waits until it
// has been taken.
bool dropFile(Wap &wap, const QString &path)
{
    // sendEvent delivers at once, so the data and both events can live on the stack. The enter
    // event goes first, as in a real drag, and the result is true only if the window accepted both
    // the enter and the drop.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = wap.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wap, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&wap, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

// The entry of the line's context menu, opened by Shift+F10, that reads
// label without its shortcut.
QAction *menuEntry(QLineEdit *line, const QString &label)
{
    // Leaves the menu open, whether or not the entry is found, so the caller must close it with
    // choose() before it goes on with the line. nullptr means either that no menu came within five
    // seconds or that no entry has this label.
    line->setFocus();
    QTest::keyClick(line, Qt::Key_F10, Qt::ShiftModifier);
    const auto popup = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    if (!QTest::qWaitFor([&] { return popup() != nullptr; }, 5000))
        return nullptr;
    const auto actions = popup()->actions();
    // An entry that reads "&Undo\tCtrl+Z" is compared as "Undo": the ampersand of the access key
    // goes, and so does what follows the tab. text() returns a copy, so the action itself keeps
    // its text.
    for (QAction *a : actions)
        if (a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == label)
            return a;
    return nullptr;
}

// Opens the line's menu as a side effect, as menuEntry() does. The check for an enabled entry is
// left to the caller, and so is closing the menu.
QAction *undoEntry(QLineEdit *line) { return menuEntry(line, QStringLiteral("Rückgängig")); }

// Chooses the entry of the open menu by keyboard, as a user may: the arrow
// keys until it is highlighted, then Return; without an entry, closes the
// menu with Escape. True once the menu has gone. (Qt 6.8's menus do not take
// a synthetic click on an entry reliably: no highlight after a move, or no
// trigger on the release.)
bool choose(QAction *entry)
{
    // Works on whatever menu is open now, so menuEntry() or undoEntry() must have run just before.
    // With no menu open there is nothing to choose and the result is false.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    if (entry) {
        // One press of Down per entry is enough to go round the menu once, since separators are
        // counted too. The limit ends the loop where the arrows pass the entry by, as they may
        // with a disabled one.
        for (qsizetype i = 0; i < menu->actions().size() && menu->activeAction() != entry; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        // Return here would trigger some other entry, so the helper gives up instead. The menu
        // then stays open, and the caller's QVERIFY ends the test.
        if (menu->activeAction() != entry) {
            qWarning("the arrow keys never reached %s", qPrintable(entry->text()));
            return false;
        }
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QTest::keyClick(menu, Qt::Key_Escape);
    }
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
}

} // namespace

// Tests what happens as the page's five lines, ten UTF-16 units each, fill up. A change that
// leaves a line full sends the focus to the next line, and on the last line it shows the "Seite
// voll" message instead. Each test builds its own window, sends keys, clicks, pastes or files to
// it, and then reads the lines' texts, the focus and the recorded dialogs. Where a test depends on
// single changes, a spy on textChanged counts them.
class LineInputMonitorTest : public QObject {
    Q_OBJECT
private slots:
    void lineCountsAsItsLimitDoes_data();
    void lineCountsAsItsLimitDoes();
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
    void cutPasteFromTheMenu();
};

// The lengths are given by hand and not taken from size(), so the table states the expected unit
// itself. Blanks count like letters, and nothing is trimmed.
void LineInputMonitorTest::lineCountsAsItsLimitDoes_data()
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

// A line counts what it holds as its length limit does: pasted into line
// 1, the text leaves room for exactly 10 - length more keys before the
// caret moves on to line 2.
void LineInputMonitorTest::lineCountsAsItsLimitDoes()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    // The empty row skips the paste and starts from the untouched line. For the others the text
    // must arrive whole, or the count of keys below would measure something else.
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(w.wap->Display(1), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.wap->Display(1)->text(), text);
    }
    int keys = 0;
    while (QApplication::focusWidget() == w.wap->Display(1) && keys < 12) {
        type(QStringLiteral("x"));
        ++keys;
    }
    QCOMPARE(keys, 10 - length);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(2));
    QCOMPARE(w.wap->Display(1)->text(), text + QString(10 - length, QLatin1Char('x')));
}

// Each row gives the keys, the five lines they should leave, the object name of the control that
// ends up with the focus, and the number of page-full messages.
void LineInputMonitorTest::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("messages");

    const QString ten = QStringLiteral("abcdefghij");
    QTest::newRow("short line") << QStringLiteral("Hallo") << QStringList{"Hallo", "", "", "", ""}
                                << QStringLiteral("Display(0)") << 0;
    QTest::newRow("tenth character moves on")
        << ten << QStringList{ten, "", "", "", ""} << QStringLiteral("Display(1)") << 0;
    QTest::newRow("eleventh lands in the next line")
        << ten + "k" << QStringList{ten, "k", "", "", ""} << QStringLiteral("Display(1)") << 0;
    QTest::newRow("four lines") << ten.repeated(4) << QStringList{ten, ten, ten, ten, ""}
                                << QStringLiteral("Display(4)") << 0;
    QTest::newRow("whole page") << ten.repeated(5) << QStringList{ten, ten, ten, ten, ten}
                                << QStringLiteral("Display(4)") << 1;
    // The last three keys meet a full line and change no text. The message follows a change, so
    // the count stays at 1.
    QTest::newRow("keys beyond the page are refused")
        << ten.repeated(5) + "xyz" << QStringList{ten, ten, ten, ten, ten} << QStringLiteral("Display(4)") << 1;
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
    // Together with the check above, this rules out dialogs of another kind: the whole record
    // holds the page-full messages and nothing else.
    QCOMPARE(w.dialogs.calls.size(), messages);
}

// The nine letters are nine UTF-16 units but 18 bytes in UTF-8, so a count in bytes would move on
// too early. The euro sign is the tenth unit and moves the focus.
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
    // The cut must not show as a second change, such as a long text set first and shortened
    // afterwards: whoever listens to textChanged would then act twice on one paste.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
    QCOMPARE(w.wap->Display(1)->text(), QString());

    // The same on the last line: one message, the focus stays.
    w.wap->Display(4)->setFocus();
    // The clipboard still holds the thirteen characters. This line is empty, so ten of them fit.
    QTest::keyClick(w.wap->Display(4), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(4)->text(), QStringLiteral("0123456789"));
    QCOMPARE(pageFullMessages(w.dialogs), 1);
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(4));
}

// Replacing a selected character in a full line keeps the length at ten, yet the text has changed.
// That counts as filling the line again: the focus moves on, or on the last line the message comes
// a second time.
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
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QTest::keyClick(w.wap->Display(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Delete);
    QCOMPARE(w.wap->Display(0)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    // The emptied line counts from nothing again: nine keys stay, the tenth
    // moves on.
    type(QStringLiteral("ABCDEFGHI"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    type(QStringLiteral("J"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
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

// Cut and undo go through the same rule as typing. The undo that brings back "abc" leaves the
// focus alone, since three units do not fill the line. The undo of a Backspace goes from nine
// units to ten and moves it.
void LineInputMonitorTest::undoAndCutAreChangesToo()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    type(QStringLiteral("abc"));
    QTest::keyClick(w.wap->Display(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w.wap->Display(0), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QString());
    QTest::keyClick(w.wap->Display(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    // An undo that fills the line hands the caret on, as typing does.
    QTest::keyClick(w.wap->Display(0), Qt::Key_End);
    // Seven keys after "abc" make ten. End was pressed first because a selection brought back by
    // the undo would otherwise be overwritten.
    type(QStringLiteral("defghij"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    QTest::keyClick(w.wap->Display(0), Qt::Key_End);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Backspace);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abcdefghi"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QTest::keyClick(w.wap->Display(0), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abcdefghij"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(1));
}

namespace {
// Sizes in UTF-16 units, on which the rows below depend: the emoji has 2, the flag 4 (two
// characters of 2), the family 8 and the accented letter 2.
const QString kEmoji = QString::fromUcs4(U"\U0001F600");
const QString kFlag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");                         // two regional indicators
// The units are 0 and 1 for the man, 2 for the joiner, 3 and 4 for the woman, 5 for the second
// joiner, 6 and 7 for the girl. So left(3) ends after the first joiner, left(5) after the woman,
// and mid(3) starts with the woman.
const QString kFamily = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"); // joined by U+200D
const QString kAccented = QStringLiteral("e\u0301");                                      // e and a combining acute
QString a(int n) { return QString(n, QLatin1Char('a')); }
} // namespace

// The rule behind the rows: a line holds at most ten units, and a character of two units goes in
// whole or not at all. A paste stops at the first character that does not fit and drops the rest.
// Typed characters are tried one by one, so a later, shorter one may still go in. What belongs
// together on screen, such as a flag or a letter with its accent, may be cut between its
// characters.
void LineInputMonitorTest::wholeCharactersAtTheLimit_data()
{
    QTest::addColumn<QString>("origin");     // how line 0 got its text: typed, command line or dropped
    QTest::addColumn<QString>("earlier");    // typed into line 0 before a page is opened
    QTest::addColumn<int>("selected");       // characters selected at the end of line 0
    QTest::addColumn<QStringList>("undone"); // line 0 after each undo: Ctrl+Z, then the menu's entry
    QTest::addColumn<QString>("before");     // line 0 before the input
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste"); // else typed, one key per character
    QTest::addColumn<QString>("line0");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QByteArray>("written"); // the two paragraphs' texts in the file

    // Fills the first four columns and returns the row, so the caller streams the other six in the
    // order they were added. A plain string literal goes in as a QString, which is why the last
    // column needs an explicit QByteArray.
    const auto row = [](const char *name, const char *origin, const QString &earlier, int selected,
                        const QStringList &undone) -> QTestData & {
        return QTest::newRow(name) << QString::fromLatin1(origin) << earlier << selected << undone;
    };
    // For rows that start from typed text with nothing selected. The empty list of undo steps
    // means that the undo checks are skipped.
    const auto typed = [&row](const char *name) -> QTestData & { return row(name, "typed", {}, 0, {}); };

    // Nine units and two more would make eleven, so the emoji is refused as a whole. In the last
    // column the bar separates the text of the first paragraph from that of the second.
    typed("emoji typed, one unit left") << a(9) << kEmoji << false << a(9) << "" << QByteArray("aaaaaaaaa|");
    typed("emoji pasted, one unit left") << a(9) << kEmoji << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    typed("emoji typed, two units left") << a(8) << kEmoji << false << a(8) + kEmoji << ""
                                         << QByteArray("aaaaaaaa&#128512;|");
    // "b" brings the line to nine units and the emoji would bring it to eleven, so the paste ends
    // there. The "c" is dropped too, although it alone would still fit.
    typed("paste keeps the whole characters that fit")
        << a(8) << "b" + kEmoji + "c" << true << a(8) + "b" << QString() << QByteArray("aaaaaaaab|");
    typed("flag typed, one unit left") << a(9) << kFlag << false << a(9) << "" << QByteArray("aaaaaaaaa|");
    typed("flag pasted, one unit left") << a(9) << kFlag << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    // The first half of the flag brings seven units to nine and the second would need two more.
    // The half that stays is a whole character, so the file gets one valid reference.
    typed("flag typed, three units left")
        << a(7) << kFlag << false << a(7) + kFlag.left(2) << "" << QByteArray("aaaaaaa&#127465;|");
    typed("flag pasted, three units left: cut between its characters")
        << a(7) << kFlag << true << a(7) + kFlag.left(2) << "" << QByteArray("aaaaaaa&#127465;|");
    typed("flag pasted, four units left")
        << a(6) << kFlag << true << a(6) + kFlag << "" << QByteArray("aaaaaa&#127465;&#127466;|");
    // The man does not fit, so nothing is pasted, not even the joiner after him, which would. The
    // typed row further down differs in just this.
    typed("family pasted, one unit left") << a(9) << kFamily << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    // Six units, two for the man and one for the joiner make nine. The woman would need two more,
    // so one unit stays free and the focus stays in the line.
    typed("family pasted, four units left: the man and the joiner")
        << a(6) << kFamily << true << a(6) + kFamily.left(3) << "" << QByteArray("aaaaaa&#128104;&#8205;|");
    typed("family pasted, five units left: man, joiner, woman")
        << a(5) << kFamily << true << a(5) + kFamily.left(5) << "" << QByteArray("aaaaa&#128104;&#8205;&#128105;|");
    typed("family typed, one unit left: the joiner fits, the rest goes on")
        << a(9) << kFamily << false << a(9) + kFamily.mid(2, 1) << kFamily.mid(3)
        << QByteArray("aaaaaaaaa&#8205;|&#128105;&#8205;&#128103;");
    typed("combining mark pasted, one unit left")
        << a(9) << kAccented << true << a(9) + "e" << QString() << QByteArray("aaaaaaaaae|");
    typed("combining mark typed, one unit left: the mark goes on")
        << a(9) << kAccented << false << a(9) + "e" << kAccented.right(1) << QByteArray("aaaaaaaaae|&#769;");
    typed("combining mark pasted, two units left")
        << a(8) << kAccented << true << a(8) + kAccented << "" << QByteArray("aaaaaaaae&#769;|");

    // A line that a page brought behaves as a typed one.
    row("opened by the command line: an emoji over the last character is refused", "command line", {}, 1, {})
        << QStringLiteral("abcdefghiZ") << kEmoji << false << QStringLiteral("abcdefghiZ") << ""
        << QByteArray("abcdefghiZ|");
    row("opened by the command line: a paste keeps what fits", "command line", {}, 0, {QStringLiteral("abcdefgh")})
        << QStringLiteral("abcdefgh") << "i" + kEmoji << true << QStringLiteral("abcdefghi") << ""
        << QByteArray("abcdefghi|");
    // The one undo step listed is the paste. The "abcdefghi" typed before the drop must not come
    // back: opening a page starts the line's undo history afresh.
    row("dropped over a typed line: a paste keeps what fits", "dropped", QStringLiteral("abcdefghi"), 0,
        {QStringLiteral("abcdefgh")})
        << QStringLiteral("abcdefgh") << "i" + kEmoji << true << QStringLiteral("abcdefghi") << ""
        << QByteArray("abcdefghi|");
    // The selected "Z" would free one unit, but the emoji needs two: 10 - 1 + 2 = 11. The key is
    // refused, and the "Z" must stay, still selected.
    row("dropped over a typed line: an emoji over the last character is refused", "dropped",
        QStringLiteral("abcdefghij"), 1, {})
        << QStringLiteral("abcdefghiZ") << kEmoji << false << QStringLiteral("abcdefghiZ") << ""
        << QByteArray("abcdefghiZ|");
    // A cut paste is one undoable step, and the steps before it stay.
    row("cut paste, then undo twice", "typed", {}, 0, {QStringLiteral("abcdefg"), QString()})
        << QStringLiteral("abcdefg") << "XY" + kEmoji << true << QStringLiteral("abcdefgXY") << ""
        << QByteArray("abcdefgXY|");
    // What fits of the paste replaces the selection, however long either is.
    row("cut paste of the same letters as the selection", "typed", {}, 3, {a(10), QString()})
        << a(10) << "aa" + kEmoji << true << a(9) << "" << QByteArray("aaaaaaaaa|");
    // Taking out "hij" leaves seven units, "XY" makes nine and the emoji would make eleven. The
    // first undo brings back the selected letters together with the rest, the second takes away
    // the typing.
    row("cut paste over a selection, then undo twice", "typed", {}, 3, {QStringLiteral("abcdefghij"), QString()})
        << QStringLiteral("abcdefghij") << "XY" + kEmoji << true << QStringLiteral("abcdefgXY") << ""
        << QByteArray("abcdefgXY|");
}

void LineInputMonitorTest::wholeCharactersAtTheLimit()
{
    QFETCH(QString, origin);
    QFETCH(QString, earlier);
    QFETCH(int, selected);
    QFETCH(QStringList, undone);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, line0);
    QFETCH(QString, line1);
    QFETCH(QByteArray, written);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QLineEdit *line = w.wap->Display(0);
    QTemporaryDir dir;
    if (origin == QLatin1String("typed")) {
        type(before);
    } else {
        type(earlier);
        Page page;
        page[0].text = before;
        const QString file = dir.filePath(QStringLiteral("offen.wml"));
        test::writeFile(file, pageDocument(page));
        // Replacing what was typed before asks first: Ja.
        if (!earlier.isEmpty())
            w.dialogs.answers = {true};
        if (origin == QLatin1String("command line"))
            QVERIFY(w.wap->openPage(file)); // as start-up does, once the window shows
        else
            QVERIFY(dropFile(*w.wap, file));
    }
    QTRY_COMPARE(line->text(), before);
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_End);
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(line, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(line->selectedText().size(), selected);
    // With a selection the caret stands at its left end: ten letters with one selected give 9. The
    // spy starts only now, so it counts what the input does and not the preparation.
    const int caret = line->cursorPosition();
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
    if (line0 == before) {
        // Refused as a key at a full line is: no change, the caret and the
        // selection stay.
        QCOMPARE(line->cursorPosition(), caret);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->selectedText().size(), selected);
    } else {
        // The input came in at the end of the line or replaced its tail, so the caret must stand
        // behind the last unit. A caret left elsewhere would put the next key in the wrong place.
        QCOMPARE(line->cursorPosition(), int(line0.size()));
        // Typed input may change the line several times, once for each character that fits, so
        // only a paste is held to one change.
        if (paste)
            QCOMPARE(changes.size(), 1);
        // The monitor counts in the line's own unit.
        QCOMPARE(QApplication::focusWidget(), line0.size() == 10 ? w.wap->Display(1) : line);
    }

    // Saves the page through the window, with a yes ready for the question that saving asks. This
    // shows that what the line holds also survives the way into the file.
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    w.wap->Text1()->setText(path);
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    const QByteArray file = test::readFile(path);
    // The bar is part of each row, so the split gives two entries even where the second is empty.
    // Inside this function the name hides the helper texts().
    const QList<QByteArray> texts = written.split('|');
    const QByteArray paragraphs =
        "<p align=\"left\">" + texts[0] + "</p>\r\n<p align=\"left\">" + texts[1] + "</p>\r\n";
    QVERIFY2(file.contains(paragraphs), file.constData());
    // 65533 is U+FFFD, the replacement character, which is what half a surrogate pair commonly
    // turns into when text is encoded.
    QVERIFY(!file.contains("&#65533;"));

    // Each undo goes one step back, the first by key, the others from the
    // line's menu, until the menu has nothing left to undo.
    for (qsizetype step = 0; step < undone.size(); ++step) {
        if (step == 0) {
            QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        } else {
            // A disabled entry would let choose() fail without saying why, so the step is checked
            // here first. The menu that undoEntry() opened is closed again by choose().
            QAction *undo = undoEntry(line);
            QVERIFY2(undo && undo->isEnabled(), qPrintable(QStringLiteral("no undo for step %1").arg(step + 1)));
            QVERIFY(choose(undo));
        }
        QCOMPARE(line->text(), undone.at(step));
    }
    // The history must end exactly where the list does. After the last listed step the entry has
    // to be disabled, which shows that a cut paste left no extra step behind. choose(nullptr) then
    // closes the menu with Escape.
    if (!undone.isEmpty()) {
        QAction *undo = undoEntry(line);
        QVERIFY(undo);
        QVERIFY(!undo->isEnabled());
        QVERIFY(choose(nullptr));
    }
}

// A refused key must leave no trace: the selection is not deleted first and lost when the new
// character turns out not to fit. The text, the selection, the number of changes and the undo
// history are checked for it.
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
    // One unit replaces one, so the line has ten again and the change is allowed.
    QCOMPARE(line->text(), QStringLiteral("abcdefghi\u00E4"));
    // And the undo history still holds the typing before the refused key.
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    // The undo goes to the line itself, since the focus has moved on with the full line. It brings
    // back the "j" in one step, with no step for the refused emoji in between.
    QCOMPARE(line->text(), QStringLiteral("abcdefghij"));
}

// The menu's paste must be cut like the one by key: seven units and "XY" make nine, and the emoji
// would make eleven.
void LineInputMonitorTest::cutPasteFromTheMenu()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QLineEdit *line = w.wap->Display(0);
    type(QStringLiteral("abcdefg"));
    QApplication::clipboard()->setText("XY" + kEmoji);
    QSignalSpy changes(line, &QLineEdit::textChanged);
    QAction *paste = menuEntry(line, QStringLiteral("Einfügen"));
    QVERIFY(paste);
    QVERIFY(choose(paste));
    // Waits for the text, because the chosen entry may act only after its menu has closed. The
    // count after it shows that the cut text arrived in a single change.
    QTRY_COMPARE(line->text(), QStringLiteral("abcdefgXY"));
    QCOMPARE(changes.size(), 1);
    // A key right after it lands after the paste. (Offscreen, the closed
    // menu leaves no window active.)
    w.wap->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), line);
    type(QStringLiteral("z"));
    // The "z" is the tenth unit and hands the focus on, so the undo keys below are sent to the
    // line directly and not to the focused control.
    QCOMPARE(line->text(), QStringLiteral("abcdefgXYz"));
    // Each is an undo step of its own.
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    // The first undo takes back only the "z". If typing and paste were merged into one step, "XY"
    // would go with it.
    QCOMPARE(line->text(), QStringLiteral("abcdefgXY"));
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(line->text(), QStringLiteral("abcdefg"));
}

KELF_TEST_MAIN(LineInputMonitorTest)
#include "tst_line_input_monitor.moc"
