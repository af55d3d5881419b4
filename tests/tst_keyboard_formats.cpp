// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_menu.h"
#include "support/kelf_test.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>

using namespace kelf;

namespace {

// Presses Tab until the focus reaches a control, as a user counts along.
bool tabTo(QWidget *target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// Opens the focused line's context menu by a key and waits for it.
QMenu *openMenu(QWidget *line, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(line, key, modifiers);
    const auto popup = [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); };
    return QTest::qWaitFor([&] { return popup() != nullptr; }, 5000) ? popup() : nullptr;
}

QAction *applyEntry(QMenu *menu)
{
    const auto actions = menu->actions();
    for (QAction *a : actions)
        if (a->objectName() == QLatin1String("applyFormats"))
            return a;
    return nullptr;
}

// Moves the menu's selection up with the arrow key until it rests on the
// entry; false when the keys never reach it.
bool arrowTo(QMenu *menu, QAction *entry)
{
    for (int i = 0; i <= menu->actions().size() && menu->activeAction() != entry; ++i)
        QTest::keyClick(menu, Qt::Key_Up);
    return menu->activeAction() == entry;
}

bool closed(QMenu *)
{
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
}

// As a user without a mouse: types into the line, Tab to the format button,
// Space marks it, Tab back, and the line's menu opened by a key; the menu,
// or nullptr where a step failed.
QMenu *markAndOpenMenu(Wap &wap, int line, Button button, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!tabTo(wap.Display(line)))
        return nullptr;
    test::type(QStringLiteral("Tastatur"));
    if (!tabTo(wap.button(button)))
        return nullptr;
    QTest::keyClick(wap.button(button), Qt::Key_Space);
    if (!tabTo(wap.Display(line)))
        return nullptr;
    return openMenu(wap.Display(line), key, modifiers);
}

} // namespace

class KeyboardFormatsTest : public QObject {
    Q_OBJECT
private slots:
    void applyFromTheMenu_data();
    void applyFromTheMenu();
    void entryDisabledWhileNothingWaits_data();
    void entryDisabledWhileNothingWaits();
    void entrySaysEveryChange();
    void menuKeysActOnceLetGo_data();
    void menuKeysActOnceLetGo();
    void onlyTheLeftButtonsDoubleClickFormats_data();
    void onlyTheLeftButtonsDoubleClickFormats();
    void middleClickStillPastesTheSelection();
};

void KeyboardFormatsTest::applyFromTheMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Button>("button");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<QString>("entry");

    const int menu = Qt::Key_Menu, f10 = Qt::Key_F10, none = Qt::NoModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Menu key, bold, line 1")
        << menu << none << Button::Command1 << 0 << QByteArray("<b>\r\n<p align=\"left\">Tastatur</p>\r\n</b>\r\n")
        << "&Formate anwenden: fett";
    QTest::newRow("Shift+F10, italic, line 3")
        << f10 << shift << Button::Command3 << 2 << QByteArray("<i>\r\n<p align=\"left\">Tastatur</p>\r\n</i>\r\n")
        << "&Formate anwenden: kursiv";
    QTest::newRow("Menu key, centred, line 5")
        << menu << none << Button::Command7 << 4 << QByteArray("<p align=\"center\">Tastatur</p>\r\n")
        << "&Formate anwenden: zentriert";
    QTest::newRow("Shift+F10, underlined, line 2")
        << f10 << shift << Button::Command5 << 1 << QByteArray("<u>\r\n<p align=\"left\">Tastatur</p>\r\n</u>\r\n")
        << "&Formate anwenden: unterstrichen";
    QTest::newRow("Shift+F10, left on a left line, line 4")
        << f10 << shift << Button::Command9 << 3 << QByteArray("<p align=\"left\">Tastatur</p>\r\n")
        << "&Formate anwenden";
}

// Without the mouse: Tab to a format button, Space arms it, Tab on to the
// line, open its menu by a key, arrow to "Formate anwenden", Enter. The line
// takes the format, and the written file shows it.
void KeyboardFormatsTest::applyFromTheMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Button, button);
    QFETCH(int, line);
    QFETCH(QByteArray, paragraph);
    QFETCH(QString, entry);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QMenu *menu = markAndOpenMenu(wap, line, button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY2(menu, "no context menu opened");
    QAction *apply = applyEntry(menu);
    QVERIFY(apply);
    // Below the line box's own entries, after a separator.
    const auto actions = menu->actions();
    QCOMPARE(actions.last(), apply);
    QVERIFY(actions.size() > 3 && actions.at(actions.size() - 2)->isSeparator());
    QVERIFY(apply->isEnabled());
    // It says what it will change in the line; F is its access key.
    QCOMPARE(apply->text(), entry);
    QVERIFY(arrowTo(menu, apply));
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(closed(menu));

    // What a double-click does: the format and no red; that nothing is left
    // waiting, the menu shows below.
    const QFont font = wap.Display(line)->font();
    QCOMPARE(font.bold(), button == Button::Command1);
    QCOMPARE(font.italic(), button == Button::Command3);
    QCOMPARE(font.underline(), button == Button::Command5);
    QCOMPARE(wap.page().alignment(line), button == Button::Command7 ? Alignment::Center : Alignment::Left);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(wap.page().background(i), QApplication::palette().color(QPalette::Base));
    QCOMPARE(wap.Display(line)->text(), QStringLiteral("Tastatur"));

    // With nothing left waiting, the entry is disabled again.
    QTRY_COMPARE(QApplication::focusWidget(), wap.Display(line));
    menu = openMenu(wap.Display(line), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(menu);
    QVERIFY(!applyEntry(menu)->isEnabled());
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(closed(menu));

    QTemporaryDir dir;
    wap.Text1()->setText(dir.filePath(QStringLiteral("tastatur.wml")));
    w.dialogs.answers = {true};
    // The window is active again once the menu has gone.
    QTRY_COMPARE(QApplication::activeWindow(), &wap);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), 1);
    const QByteArray file = test::readFile(dir.filePath(QStringLiteral("tastatur.wml")));
    QVERIFY2(file.contains(paragraph), file.constData());
    // The other lines stay plain.
    QCOMPARE(file.count("<p align=\"left\"></p>\r\n"), 4);
}

void KeyboardFormatsTest::entryDisabledWhileNothingWaits_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// Nothing armed: the entry is there but disabled; the arrow keys pass it by
// and Enter on the menu changes no line. Command10 arms nothing either.
void KeyboardFormatsTest::entryDisabledWhileNothingWaits()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QVERIFY(tabTo(wap.button(Button::Command10)));
    QTest::keyClick(wap.button(Button::Command10), Qt::Key_Space);
    QCOMPARE(wap.windowTitle(), QStringLiteral("!?"));
    QVERIFY(tabTo(wap.Display(1)));
    test::type(QStringLiteral("Zeile"));

    QMenu *menu = openMenu(wap.Display(1), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(menu);
    QAction *entry = applyEntry(menu);
    QVERIFY(entry);
    QVERIFY(!entry->isEnabled());
    QCOMPARE(entry->text(), QStringLiteral("&Formate anwenden: nichts vorgemerkt"));
    if (menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu)) {
        // Windows' menus let the arrows rest on a disabled entry (its style
        // says so); Return there does nothing and the menu stays.
        QVERIFY(arrowTo(menu, entry));
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(QApplication::activePopupWidget(), menu);
    } else {
        QVERIFY(!arrowTo(menu, entry));
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(closed(menu));
    QCOMPARE(wap.page().format(1), (LineFormat{QStringLiteral("Zeile"), false, false, false, Alignment::Left}));
}

// Several commands wait: the entry names each change the line would see,
// and only those; a command that changes nothing in this line is not named.
// F chooses it.
void KeyboardFormatsTest::entrySaysEveryChange()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    const auto armAndOpen = [&](std::initializer_list<Button> buttons) -> QMenu * {
        for (Button b : buttons) {
            if (!tabTo(wap.button(b)))
                return nullptr;
            QTest::keyClick(wap.button(b), Qt::Key_Space);
        }
        if (!tabTo(wap.Display(2)))
            return nullptr;
        return openMenu(wap.Display(2), Qt::Key_F10, Qt::ShiftModifier);
    };
    QMenu *menu = armAndOpen({Button::Command1, Button::Command7});
    QVERIFY(menu);
    QCOMPARE(applyEntry(menu)->text(), QStringLiteral("&Formate anwenden: fett, zentriert"));
    QVERIFY(arrowTo(menu, applyEntry(menu)));
    QTest::keyClick(menu, Qt::Key_Return);
    QVERIFY(closed(menu));
    QTRY_COMPARE(QApplication::activeWindow(), &wap);

    menu = armAndOpen({Button::Command2, Button::Command6, Button::Command11});
    QVERIFY(menu);
    QCOMPARE(applyEntry(menu)->text(), QStringLiteral("&Formate anwenden: nicht fett, linksbündig"));
    // F, the entry's access key, applies at once.
    QTest::keyClick(menu, Qt::Key_F);
    QVERIFY(closed(menu));
    QVERIFY(!wap.Display(2)->font().bold());
    QCOMPARE(wap.page().alignment(2), Alignment::Left);
}

// A key that closes the menu closes it once it is let go, not as it goes
// down: a screen reader that looks at the key beside the program (Orca 48)
// then still finds the menu's window, and does not name the main one. Held
// down, the key repeats; it acts once.
void KeyboardFormatsTest::menuKeysActOnceLetGo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("applies");
    QTest::newRow("F, the access key: applies") << int(Qt::Key_F) << true;
    QTest::newRow("Return on the entry: applies") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape: closes") << int(Qt::Key_Escape) << false;
}

void KeyboardFormatsTest::menuKeysActOnceLetGo()
{
    QFETCH(int, key);
    QFETCH(bool, applies);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QMenu *menu = markAndOpenMenu(wap, 0, Button::Command1, Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY2(menu, "no context menu opened");
    QAction *apply = applyEntry(menu);
    QVERIFY(apply);
    // Opened by a key, it first stands on its first entry.
    QTRY_VERIFY(menu->activeAction());
    if (key == Qt::Key_Return)
        QVERIFY(arrowTo(menu, apply));
    QSignalSpy chosen(apply, &QAction::triggered);

    QTest::keyPress(menu, Qt::Key(key));
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(QLatin1Char(QTest::keyToAscii(Qt::Key(key)))),
                     true);
    QApplication::sendEvent(menu, &repeat);
    QApplication::processEvents();
    QVERIFY2(QApplication::activePopupWidget() == menu, "the menu went as the key went down");
    QVERIFY(!wap.Display(0)->font().bold());
    QCOMPARE(chosen.count(), 0);

    QTest::keyRelease(menu, Qt::Key(key));
    QVERIFY(closed(menu));
    QCOMPARE(chosen.count(), applies ? 1 : 0);
    QCOMPARE(wap.Display(0)->font().bold(), applies);
    QCOMPARE(wap.page().format(0).bold, applies);
}

void KeyboardFormatsTest::onlyTheLeftButtonsDoubleClickFormats_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("formats");
    QTest::newRow("left") << int(Qt::LeftButton) << true;
    QTest::newRow("middle") << int(Qt::MiddleButton) << false;
    QTest::newRow("right") << int(Qt::RightButton) << false;
}

void KeyboardFormatsTest::onlyTheLeftButtonsDoubleClickFormats()
{
    QFETCH(int, button);
    QFETCH(bool, formats);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
    QTest::mouseDClick(wap.Display(2), Qt::MouseButton(button));
    // A right click may have opened the line's menu; it closes with Escape.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QCOMPARE(wap.Display(2)->font().bold(), formats);
    // Where it did not format, bold still waits for the next double-click.
    QCOMPARE(test::commandWaits(wap), !formats);
    if (!formats) {
        QTest::mouseDClick(wap.Display(1), Qt::LeftButton);
        QVERIFY(wap.Display(1)->font().bold());
    }
}

// The middle button goes on pasting the X selection into a line, whether
// or not a command waits; it never formats.
void KeyboardFormatsTest::middleClickStillPastesTheSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        QSKIP("this platform has no selection to paste");
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    clipboard->setText(QStringLiteral("Auswahl"), QClipboard::Selection);
    QTRY_COMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("Auswahl"));
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
    QTest::mouseClick(wap.Display(3), Qt::MiddleButton);
    QTRY_COMPARE(wap.Display(3)->text(), QStringLiteral("Auswahl"));
    QVERIFY(!wap.Display(3)->font().bold());
    QTest::mouseDClick(wap.Display(1), Qt::LeftButton);
    QVERIFY(wap.Display(1)->font().bold());
}

KELF_TEST_MAIN(KeyboardFormatsTest)
#include "tst_keyboard_formats.moc"
