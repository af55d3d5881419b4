// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/controls.h"
#include "helpwindow/form1.h"
#include "support/help_texts.h"
#include "support/kelf_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

using namespace kelf;

namespace {

// Gives a test its own main window and, after open(), the help window that belongs to it.
struct HelpWindow {
    test::MainWindow main;
    // Plain pointer with no ownership. Closing the help window destroys it and leaves this one
    // stale, so tests that close it watch it through a QPointer.
    Form1 *form = nullptr;

    // Stores the window and reports in one step whether there is one. Call it before helps() or
    // control(), which use form unchecked.
    bool open() { return (form = main.openHelp()) != nullptr; }
    QString helps() const { return form->Helps()->text(); }
    // A mock control by the objectName that a table of rows names.
    QWidget *control(const QString &name) const
    {
        // Looks among the form's own children and no deeper, so a control moved into a container
        // widget would no longer be found.
        auto *c = form->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        // A name missing from the form is a mistake in the test's table, so the whole run aborts
        // here and callers need no null check.
        if (!c)
            qFatal("no mock control %s", qPrintable(name));
        return c;
    }
};

// Initialised before main() runs, so helpText() has to work without an application object.
const QString kBold = test::helpText(QStringLiteral("Command1"));
const QString kItalic = test::helpText(QStringLiteral("Command3"));

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from its _data partner,
// once per row. No state passes between them: each test builds its own window, so one can run
// alone.
class HelpWindowTest : public QObject {
    Q_OBJECT
private slots:
    void freshWindow();
    void geometry_data();
    void geometry();
    void hoverTexts_data();
    void hoverTexts();
    void command3ExplainsItselfOnClickOnly();
    void surfaceLabelsAndCommand17ChangeNothing();
    void openTwiceCloseAndReopen();
    void mockControlsDoNothing();
    void tabOrder();
    void tabShowsTheHelpText();
    void focusBackWithTheWindowChangesNothing();
    void escapeCloses_data();
    void escapeCloses();
    void outlivesTheMainWindowsCloseBox();
};

// Pins down the state right after opening, before pointer or keyboard has done anything.
void HelpWindowTest::freshWindow()
{
    HelpWindow h;
    QVERIFY(h.open());
    QCOMPARE(h.form->windowTitle(), QStringLiteral("KELF Hilfe"));
    QCOMPARE(h.form->objectName(), QStringLiteral("Form1"));
    // Without a parent the window is not hidden or destroyed along with the main window;
    // outlivesTheMainWindowsCloseBox() relies on that.
    QVERIFY(h.form->parentWidget() == nullptr);
    QCOMPARE(h.helps(), QString());
    QCOMPARE(h.form->Text1()->text(), test::homeIndexPath());
    QCOMPARE(h.form->Text2()->text(), QString());
    // The initial focus lies on a control that has no help text. On an explained control, the text
    // box might not start out empty.
    QCOMPARE(h.form->focusWidget(), h.form->Command17());
    // On Wayland the compositor places every window: only the size holds.
    const bool placedByProgram = !test::onWayland();
    if (placedByProgram)
        QCOMPARE(h.form->geometry(), QRect(386, 97, 457, 412));
    else
        QCOMPARE(h.form->size(), QSize(457, 412));
    // The background follows the application's palette instead of a fixed colour, so the expected
    // value is read from there too.
    QCOMPARE(h.form->palette().color(QPalette::Window), QApplication::palette().color(QPalette::HighlightedText));
    QVERIFY(!h.form->button(Button::Command5)->font().underline());
    QCOMPARE(h.form->button(Button::Command13)->text(), QStringLiteral("S&chreiben"));
    QVERIFY(h.form->button(Button::Command1)->font().bold());
    QVERIFY(h.form->button(Button::Command3)->font().italic());
    QVERIFY(!h.form->button(Button::Command7)->icon().isNull());
    QCOMPARE(h.form->button(Button::Command7)->accessibleName(), QStringLiteral("zentriert"));
    QCOMPARE(h.form->button(Button::Command9)->accessibleName(), QStringLiteral("linksbündig"));
    QCOMPARE(h.form->button(Button::Command12)->accessibleName(), QStringLiteral("rechtsbündig"));

    auto *label1 = h.form->Label1();
    QCOMPARE(label1->text(), QStringLiteral("KELF (Generator) Beta 1 -- Hilfe"));
    QCOMPARE(label1->font().pointSizeF(), 13.5);
    // This label is as large as its text needs, which depends on the font. So it is checked here
    // and has no row in geometry_data().
    QCOMPARE(label1->size(), label1->sizeHint());
    QCOMPARE(label1->pos(), QPoint(96, 16));
    auto *label2 = h.form->Label2();
    QCOMPARE(label2->text(), QStringLiteral("Halte deine Maus über eines der Teile um Hilfe zu erhalten!"));
    QVERIFY(label2->alignment() & Qt::AlignHCenter);
    QVERIFY(h.form->Helps()->wordWrap());
    QVERIFY(!h.form->Label3()->text().isEmpty());
    // Command17 lies below the client area.
    QVERIFY(h.form->Command17()->geometry().top() > h.form->height());
    auto *sign = h.form->Image1(0);
    // Measured in device independent pixels, so that it holds at other screen scales too: the
    // layout's 480 units are 32 pixels.
    QCOMPARE(sign->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));

    // Right after opening, Enter and Space press the invisible Command17: nothing happens.
    QSignalSpy pressed(h.form->Command17(), &QPushButton::clicked);
    // Counting the clicks proves that both keys reached the button. Without that, the empty help
    // text below could also mean that the keys went nowhere.
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Return);
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(pressed.size(), 2);
    QCOMPARE(h.helps(), QString());
    QVERIFY(h.main.dialogs.calls.isEmpty());
    // Comes last because QSKIP leaves the function: the checks above have run by then, and the
    // report still shows that the place was not compared.
    if (!placedByProgram)
        QSKIP("Wayland: the compositor places the help window, so its fixed place is not checked");
}

void HelpWindowTest::geometry_data()
{
    // Left, top, width and height in units of 15 to the pixel. Command1 has 1680, 720, 375, 375,
    // which is 112, 48, 25, 25 in pixels. Command17 starts at 6240 / 15 = 416, below the client
    // height of 412.
    test::addLayoutRows({
        {"Image1(0)", 840, 240, 480, 480},   {"Image1(1)", 5640, 240, 480, 480},  {"Image1(2)", 360, 720, 900, 1140},
        {"Text2", 240, 1800, 1095, 1455},    {"Image2", 375, 3240, 885, 1230},    {"Command1", 1680, 720, 375, 375},
        {"Command2", 2040, 720, 375, 375},   {"Command3", 1680, 1080, 375, 375},  {"Command4", 2040, 1080, 375, 375},
        {"Command5", 1680, 1440, 375, 375},  {"Command6", 2040, 1440, 375, 375},  {"Command9", 1680, 2040, 375, 375},
        {"Command10", 2040, 2040, 375, 375}, {"Command7", 1680, 2400, 375, 375},  {"Command8", 2040, 2400, 375, 375},
        {"Command12", 1680, 2760, 375, 375}, {"Command11", 2040, 2760, 375, 375}, {"Command13", 1440, 3240, 975, 255},
        {"Command14", 1440, 3600, 975, 255}, {"Command15", 1440, 3960, 975, 255}, {"Command16", 1440, 4320, 975, 255},
        {"Text1", 360, 4680, 2055, 285},     {"Helps", 2520, 720, 4215, 4215},    {"Label2", 360, 5040, 6375, 255},
        {"Label3", 240, 5280, 6495, 855},    {"Command17", 600, 6240, 375, 195},
    });
}

void HelpWindowTest::geometry()
{
    // Neither shown nor opened from a main window: the constructor alone must have put the
    // controls in place.
    Form1 form;
    test::compareToLayout(&form);
}

void HelpWindowTest::hoverTexts_data()
{
    // Names and types of the columns must match the QFETCH lines in hoverTexts().
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // The italic button explains itself only on a click or Tab.
    for (const QString &name : test::explainedMocks())
        if (name != QLatin1String("Command3"))
            QTest::newRow(qPrintable(name)) << name << test::helpText(name);
}

void HelpWindowTest::hoverTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    HelpWindow h;
    QVERIFY(h.open());
    // Start from another text so that every row shows a change.
    test::movePointer(h.form->button(control == "Command15" ? Button::Command16 : Button::Command15));
    QTRY_VERIFY(!h.helps().isEmpty());
    test::movePointer(h.control(control), QPoint(5, 5));
    QTRY_COMPARE(h.helps(), text);
    // Moving on within the same control must leave its text in place.
    test::movePointer(h.control(control), QPoint(6, 6));
    QCOMPARE(h.helps(), text);
}

void HelpWindowTest::command3ExplainsItselfOnClickOnly()
{
    HelpWindow h;
    QVERIFY(h.open());
    // Sets a known text first. The moves over Command3 below then have something that they could
    // wrongly replace.
    test::movePointer(h.form->button(Button::Command1));
    QTRY_COMPARE(h.helps(), kBold);
    test::movePointer(h.form->button(Button::Command3));
    test::movePointer(h.form->button(Button::Command3), QPoint(4, 4));
    QCOMPARE(h.helps(), kBold);
    QTest::mouseClick(h.form->button(Button::Command3), Qt::LeftButton);
    QCOMPARE(h.helps(), kItalic);

    // Back to the other text, so that the keyboard's click has a change to show as well.
    test::movePointer(h.form->button(Button::Command1), QPoint(7, 7));
    QTRY_COMPARE(h.helps(), kBold);
    h.form->button(Button::Command3)->setFocus();
    QTest::keyClick(h.form->button(Button::Command3), Qt::Key_Space);
    QCOMPARE(h.helps(), kItalic);
    // The click stays within the help window: the main window must not be left with a command
    // waiting.
    QVERIFY(!test::commandWaits(*h.main.wap));
}

void HelpWindowTest::surfaceLabelsAndCommand17ChangeNothing()
{
    HelpWindow h;
    QVERIFY(h.open());
    test::movePointer(h.form->button(Button::Command1));
    QTRY_COMPARE(h.helps(), kBold);
    for (QLabel *label : {h.form->Label1(), h.form->Label2(), h.form->Label3(), h.form->Helps()})
        test::movePointer(label, QPoint(3, 3));
    // Bare surface: the leftmost controls begin at 240 / 15 = 16 pixels, so x = 5 lies beside
    // them.
    test::movePointer(h.form, QPoint(5, 400));
    // Command17 spans 416 to 429 pixels from the top, so a height of 460 takes it in where 412 did
    // not.
    h.form->resize(500, 460); // uncovers Command17
    QTRY_VERIFY(h.form->Command17()->isVisible());
    test::movePointer(h.form->Command17());
    QSignalSpy clicked(h.form->Command17(), &QPushButton::clicked);
    QTest::mouseClick(h.form->Command17(), Qt::LeftButton);
    QTRY_COMPARE(clicked.size(), 1);
    QCOMPARE(h.helps(), kBold);
    // Resizing the window neither moves nor stretches the controls: Command1 stays where its
    // layout row puts it.
    QCOMPARE(h.form->button(Button::Command1)->geometry(), QRect(112, 48, 25, 25));
}

void HelpWindowTest::openTwiceCloseAndReopen()
{
    HelpWindow h;
    QVERIFY(h.open());
    test::movePointer(h.form->button(Button::Command1));
    QTRY_COMPARE(h.helps(), kBold);
    // The typed text and the hover text mark this window. If the second click replaced or reset
    // it, they would be gone.
    QTest::keyClicks(h.form->Text2(), QStringLiteral("getippt"));

    QTest::mouseClick(h.main.wap->button(Button::Command15), Qt::LeftButton);
    QCOMPARE(h.main.wap->help().window(), h.form);
    // Counts the application's windows themselves, because help().window() names a single one and
    // would not reveal a second beside it.
    const auto windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return w->objectName() == QLatin1String("Form1"); }),
             1);
    QCOMPARE(h.helps(), kBold);
    QCOMPARE(h.form->Text2()->text(), QStringLiteral("getippt"));

    // Turns null when the window is destroyed. The wait below is needed because destruction may
    // come after close() has returned.
    QPointer<Form1> old = h.form;
    h.form->close();
    QTRY_VERIFY(old.isNull()); // discarded with all its state
    QTest::mouseClick(h.main.wap->button(Button::Command15), Qt::LeftButton);
    // h.form now points to a destroyed window, so the new one is read directly and not through
    // h.helps().
    Form1 *fresh = h.main.wap->help().window();
    QVERIFY(fresh);
    QCOMPARE(fresh->Helps()->text(), QString());
    QCOMPARE(fresh->Text2()->text(), QString());
    QCOMPARE(fresh->Text1()->text(), test::homeIndexPath());
}

void HelpWindowTest::mockControlsDoNothing()
{
    HelpWindow h;
    QVERIFY(h.open());
    test::movePointer(h.form->button(Button::Command1));
    QTRY_COMPARE(h.helps(), kBold);
    // Command3 is left out because a click on it does change the text, as
    // command3ExplainsItselfOnClickOnly() checks.
    for (Button b : kFormatButtons) {
        if (b != Button::Command3)
            QTest::mouseClick(h.form->button(b), Qt::LeftButton);
    }
    for (Button b : kCommandButtons)
        QTest::mouseClick(h.form->button(b), Qt::LeftButton);
    // Access keys work in the active window, so it has to be active before the Alt keys are sent.
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    // Access keys click after a short animation: wait for each click to land.
    std::vector<std::unique_ptr<QSignalSpy>> accessClicks;
    // Created after the mouse clicks above, so that the counts start at zero. The spies are held
    // by pointer because a QObject can be neither copied nor moved into the vector.
    for (Button b : kCommandButtons)
        accessClicks.push_back(std::make_unique<QSignalSpy>(h.form->button(b), &QPushButton::clicked));
    // One key for each command button: Command13, labelled S&chreiben, answers to Alt+C. The check
    // for exactly one click per button also catches two buttons sharing a key.
    for (Qt::Key key : {Qt::Key_C, Qt::Key_S, Qt::Key_H, Qt::Key_E})
        QTest::keyClick(h.form->focusWidget(), key, Qt::AltModifier);
    QTest::keyClicks(h.form->Text1(), QStringLiteral("/anderswo.wml"));
    QTest::keyClicks(h.form->Text2(), QStringLiteral("Seite"));
    for (const auto &spy : accessClicks)
        QTRY_COMPARE(spy->size(), 1);

    QCOMPARE(h.helps(), kBold);
    QVERIFY(h.main.dialogs.calls.isEmpty());
    QVERIFY(!test::commandWaits(*h.main.wap));
    QCOMPARE(h.main.wap->windowTitle(), QStringLiteral("KELF"));
    // Both windows have a Text1. Typing into the help window's copy must not reach the real path
    // box.
    QCOMPARE(h.main.wap->Text1()->text(), test::homeIndexPath());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(h.main.wap->Display(i)->text(), QString());
    QVERIFY(h.form->isVisible() && h.main.wap->isVisible());

    // Nor does the main window's editing show here.
    QTest::keyClicks(h.main.wap->Display(0), QStringLiteral("Handy"));
    QCOMPARE(h.form->Text2()->text(), QStringLiteral("Seite"));
}

void HelpWindowTest::tabOrder()
{
    HelpWindow h;
    QVERIFY(h.open());
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    // A full circle: the focus starts on Command17 and is back there after 19 steps. A control
    // added to the chain changes this list and the tab counts in the tests below.
    const QStringList expected{"Command16", "Command15", "Command14", "Command13", "Text1",    "Command12", "Command11",
                               "Command10", "Command9",  "Command8",  "Command7",  "Command6", "Command5",  "Command4",
                               "Command3",  "Command2",  "Command1",  "Text2",     "Command17"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(h.form->focusWidget(), Qt::Key_Tab);
        visited << h.form->focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

// By keyboard: each control that Tab reaches shows its text, as hovering
// does (the italic button too, which only a click explains to the mouse);
// the focus holder leaves the last text in place. Shift+Tab goes back.
void HelpWindowTest::tabShowsTheHelpText()
{
    HelpWindow h;
    QVERIFY(h.open());
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    QString last;
    // The same 19 stops as in tabOrder(). At the last one, Command17, the expected text stays that
    // of Text2.
    for (int i = 0; i < 19; ++i) {
        QTest::keyClick(h.form->focusWidget(), Qt::Key_Tab);
        const QString name = h.form->focusWidget()->objectName();
        if (name != QLatin1String("Command17"))
            last = test::helpText(name);
        // Guards the comparison below: an empty expected text would match a help box that shows
        // nothing.
        QVERIFY(!last.isEmpty());
        QVERIFY2(h.helps() == last, qPrintable(name));
    }
    QCOMPARE(h.form->focusWidget()->objectName(), QStringLiteral("Command17"));
    QCOMPARE(h.helps(), test::helpText(QStringLiteral("Text2")));
    // Backwards from Command17 the stops are Text2, Command1, Command2 and Command3.
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(h.form->focusWidget()->objectName(), QStringLiteral("Text2"));
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(h.helps(), kBold);
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(h.helps(), test::helpText(QStringLiteral("Command2")));
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Backtab);
    QCOMPARE(h.helps(), kItalic);
    // Focus passed over the mock format buttons, and none of the main window's formats may be
    // armed by it.
    QVERIFY(!h.main.wap->formats().anyArmed());
}

// The focus that comes back with the window is no reason to change the
// text that the pointer chose.
void HelpWindowTest::focusBackWithTheWindowChangesNothing()
{
    if (test::onWayland())
        QSKIP("Wayland: only the compositor activates a window, the program cannot switch between its two");
    HelpWindow h;
    QVERIFY(h.open());
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    // Focus and pointer are put on different controls on purpose: the focus on Command16, the text
    // from Command1. If the returning focus set the text, Command16's would appear.
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Tab);
    QCOMPARE(h.form->focusWidget()->objectName(), QStringLiteral("Command16"));
    test::movePointer(h.form->button(Button::Command1));
    QTRY_COMPARE(h.helps(), kBold);
    h.main.wap->activateWindow();
    // Without this wait the help window might not have lost the focus yet, and there would be no
    // return to test.
    QVERIFY(test::waitForActive(h.main.wap.get()));
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    QCOMPARE(h.form->focusWidget()->objectName(), QStringLiteral("Command16"));
    QCOMPARE(h.helps(), kBold);
}

void HelpWindowTest::escapeCloses_data()
{
    // Number of Tab presses from Command17, following tabOrder(): 0 stays there, 2 reaches
    // Command15, 5 reaches Text1 and 18 reaches Text2.
    QTest::addColumn<int>("tabs");
    QTest::newRow("from the focus holder, right after opening") << 0;
    QTest::newRow("from a button") << 2;
    QTest::newRow("from the mock path box") << 5;
    QTest::newRow("from the mock display") << 18;
}

// Escape closes the help window wherever its focus is; the main window
// goes on as it was.
void HelpWindowTest::escapeCloses()
{
    QFETCH(int, tabs);
    HelpWindow h;
    QVERIFY(h.open());
    h.form->activateWindow();
    QVERIFY(test::waitForActive(h.form));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(h.form->focusWidget(), Qt::Key_Tab);
    QPointer<Form1> form = h.form;
    QTest::keyClick(h.form->focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(form.isNull());
    // The main window must also have let go of the destroyed window, so that the next click on its
    // help button can build a new one.
    QVERIFY(h.main.wap->help().window() == nullptr);
    QVERIFY(h.main.wap->isVisible());
    QVERIFY(h.main.dialogs.calls.isEmpty());
}

void HelpWindowTest::outlivesTheMainWindowsCloseBox()
{
    HelpWindow h;
    QVERIFY(h.open());
    h.main.wap->close();
    QVERIFY(!h.main.wap->isVisible());
    QVERIFY(h.form->isVisible());
    // Being visible is not enough: the help window must still react to the pointer once the main
    // window is closed.
    test::movePointer(h.form->button(Button::Command16));
    QTRY_COMPARE(h.helps(), QStringLiteral(":( Cu :)"));

    // In the running program: closing the main window does not end it; closing
    // the help window as well does.
    h.main.wap->show();
    // Timers, because exec() blocks: this one fires once the event loop runs.
    QTimer::singleShot(0, h.main.wap.get(), [&] { h.main.wap->close(); });
    bool ranOn = false;
    // Runs 100 ms later, and only if the loop has survived the main window's closing.
    QTimer::singleShot(100, h.form, [&] {
        ranOn = true;
        h.form->close();
    });
    // Keeps the test from hanging: if closing both windows does not end the loop, it ends after 5
    // seconds with code 1 and the comparison below fails.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    // The exit code alone cannot tell: a loop that ended with the main window would return 0 as
    // well, but the second timer would not have run.
    QVERIFY(ranOn);
}

KELF_TEST_MAIN(HelpWindowTest)
#include "tst_help_window.moc"
