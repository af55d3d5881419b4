// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/artwork.h"
#include "helpwindow/form1.h"
#include "support/kelf_test.h"
#include "wml/page_document.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

using namespace kelf;

namespace {

// A control of either window that shows a picture.
using PictureControl = QWidget *(*)(Wap &, Form1 &);

// Two images are equal only if their formats match too, and a pixmap may hand out RGB32 or a
// format with alpha depending on its content, so both sides of a comparison are brought to one
// format first. Premultiplying also makes all fully transparent pixels the same, whatever colour
// they carried.
QImage pixels(const QPixmap &pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

} // namespace

// addColumn refuses a type that is not declared as a metatype, so both function pointer types need
// this before they can be table columns. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(PictureControl)
Q_DECLARE_METATYPE(kelf::PictureFunction)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Each test builds its own test::MainWindow, so nothing typed, armed or answered in one
    // reaches the next. Keep it that way when adding a slot.
    void startUpState();
    // Qt Test does not run a slot ending in _data as a test. It calls it first to fill the table,
    // then runs the slot of the same name once for each row.
    void geometry_data();
    void geometry();
    void faces();
    void eachPictureIsItsOwn_data();
    void eachPictureIsItsOwn();
    void tabCycle();
    void enterAndEscapeInALineDoNothing();
    void enterPressesAFocusedButton();
    void command10SetsTheCaption();
    void exitQuestionNo();
    void exitQuestionYesClosesEverything();
    void closeBoxAsksForAnUnwrittenPage_data();
    void closeBoxAsksForAnUnwrittenPage();
    void defaultPathWritesIntoTheHome();
    void resizingMovesNothing();
};

// Checks the window before any input. Later tests lean on this state: the focus in Display(0) is
// where tabCycle begins and where defaultPathWritesIntoTheHome types without clicking first.
void MainWindowTest::startUpState()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QCOMPARE(w.wap->windowTitle(), QStringLiteral("KELF"));
    QCOMPARE(w.wap->objectName(), QStringLiteral("Wap"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QVERIFY(w.wap->button(Button::Command5)->font().underline());
    QVERIFY(!w.wap->button(Button::Command6)->font().underline());
    // Only the first line starts out white by itself; the other four and the window take the
    // palette's base colour, which a desktop theme may set to something else than white.
    QCOMPARE(w.wap->page().background(0), QColor(Qt::white));
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(w.wap->page().background(i), base);
    QCOMPARE(w.wap->palette().color(QPalette::Window), base);
    // The help window is not there until it is asked for; exitQuestionYesClosesEverything gets it
    // only after clicking Command15.
    QVERIFY(w.wap->help().window() == nullptr);
    QCOMPARE(w.wap->Text1()->text(), test::homeIndexPath());
    QCOMPARE(w.wap->size(), QSize(164, 298));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(w.wap->Display(i)->text(), QString());
        QCOMPARE(w.wap->Display(i)->maxLength(), 10);
        QVERIFY(!w.wap->Display(i)->hasFrame());
    }
    QVERIFY(!w.wap->windowIcon().isNull());
    const QList<QSize> sizes = w.wap->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
    // Each size at each ratio is the globe drawn for it, not another one scaled.
    for (const int size : {16, 32}) {
        for (const qreal dpr : {1.0, 1.5, 2.0}) {
            // Size 16 at ratio 1.5 asks for 24 by 24 device pixels. An icon lacking that size
            // would hand back another picture or another ratio, so both are compared.
            const QPixmap shown = w.wap->windowIcon().pixmap(QSize(size, size), dpr);
            QCOMPARE(shown.devicePixelRatio(), dpr);
            QCOMPARE(shown.toImage(), artwork::globe(size, dpr).toImage());
        }
    }
}

void MainWindowTest::geometry_data()
{
    // Each row is a name, then left, top, width and height, in units of 15 to a pixel: Image1 with
    // 900 by 1140 is 60 by 76 pixels, the size faces() expects of its picture. Neighbours may
    // overlap on purpose of the layout: Command1 ends at 1560 + 375 = 1935, one pixel past the
    // left edge of Command2 at 1920.
    test::addLayoutRows({
        {"Image1", 255, 120, 900, 1140},      {"Shape1", 135, 1260, 1140, 1410},
        {"Display(0)", 150, 1275, 1110, 285}, {"Display(1)", 150, 1560, 1110, 285},
        {"Display(2)", 150, 1800, 1110, 285}, {"Display(3)", 150, 2085, 1110, 285},
        {"Display(4)", 150, 2370, 1110, 285}, {"Image2", 255, 2640, 885, 1230},
        {"Command1", 1560, 120, 375, 375},    {"Command2", 1920, 120, 375, 375},
        {"Command3", 1560, 480, 375, 375},    {"Command4", 1920, 480, 375, 375},
        {"Command5", 1560, 840, 375, 375},    {"Command6", 1920, 840, 375, 375},
        {"Command9", 1560, 1440, 375, 375},   {"Command10", 1920, 1440, 375, 375},
        {"Command7", 1560, 1800, 375, 375},   {"Command8", 1920, 1800, 375, 375},
        {"Command12", 1560, 2160, 375, 375},  {"Command11", 1920, 2160, 375, 375},
        {"Command13", 1320, 2640, 975, 255},  {"Command14", 1320, 3000, 975, 255},
        {"Command15", 1320, 3360, 975, 255},  {"Command16", 1320, 3720, 975, 255},
        {"Text1", 240, 4080, 2055, 285},
    });
}

void MainWindowTest::geometry()
{
    test::MainWindow w;
    test::compareToLayout(w.wap.get());
    // A failed check inside a helper returns only from the helper. Without this test the method
    // would run on after a mismatch, and a control that was not found would be dereferenced below.
    if (QTest::currentTestFailed())
        return;
    QFETCH(QString, name);
    // isVisibleTo asks whether the control would show if the window were shown, so the window need
    // not be opened for every row.
    QVERIFY(w.wap->findChild<QWidget *>(name)->isVisibleTo(w.wap.get()));
}

void MainWindowTest::faces()
{
    test::MainWindow w;
    auto caption = [&](Button b) { return w.wap->button(b)->text(); };
    QCOMPARE(caption(Button::Command1), QStringLiteral("B"));
    QCOMPARE(caption(Button::Command2), QStringLiteral("B"));
    QCOMPARE(caption(Button::Command3), QStringLiteral("I"));
    QCOMPARE(caption(Button::Command4), QStringLiteral("I"));
    QCOMPARE(caption(Button::Command5), QStringLiteral("U"));
    QCOMPARE(caption(Button::Command6), QStringLiteral("U"));
    QCOMPARE(caption(Button::Command13), QStringLiteral("S&chreiben"));
    QCOMPARE(caption(Button::Command14), QStringLiteral("&Suchen..."));
    QCOMPARE(caption(Button::Command15), QStringLiteral("&Hilfe"));
    QCOMPARE(caption(Button::Command16), QStringLiteral("&Ende"));
    // The two buttons of a pair carry the same letter, so the font alone tells them apart: the odd
    // one has the style, the even one lacks it. The underline of Command5 and Command6 is checked
    // in startUpState.
    QVERIFY(w.wap->button(Button::Command1)->font().bold());
    QVERIFY(!w.wap->button(Button::Command2)->font().bold());
    QVERIFY(w.wap->button(Button::Command3)->font().italic());
    QVERIFY(!w.wap->button(Button::Command4)->font().italic());
    // Each font names the first face of its chain that is installed, and is
    // drawn in the face it names.
    const QStringList installed = QFontDatabase::families();
    // Walks the chain in order and gives the first installed family, or an empty string if there
    // is none. With only the Liberation fonts present, the serif chain yields "Liberation Serif"
    // and the sans chain "Liberation Sans".
    const auto firstInstalled = [&](const QStringList &chain) {
        const auto found =
            std::find_if(chain.begin(), chain.end(), [&](const QString &f) { return installed.contains(f); });
        return found == chain.end() ? QString() : *found;
    };
    const QString serif = firstInstalled({"Times New Roman", "Liberation Serif"});
    const QString sans = firstInstalled({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans"});
    // Stops here with a readable reason, since with an empty name the comparisons below would fail
    // in a way that hides the missing fonts.
    QVERIFY2(!serif.isEmpty() && !sans.isEmpty(), "fonts-liberation is not installed");
    for (Button b : {Button::Command3, Button::Command4}) {
        QCOMPARE(w.wap->button(b)->font().family(), serif);
        // family() on the font repeats the name that was asked for, while QFontInfo tells which
        // face was really matched. Both are needed to notice a silent substitution.
        QCOMPARE(QFontInfo(w.wap->button(b)->font()).family(), serif);
    }
    QCOMPARE(w.wap->font().family(), sans);
    QCOMPARE(QFontInfo(w.wap->font()).family(), sans);
    // The size has a fraction, so it is read with pointSizeF; pointSize would round it to 8.
    QCOMPARE(w.wap->font().pointSizeF(), 8.25);
    for (Button b : {Button::Command7, Button::Command8, Button::Command9, Button::Command10, Button::Command11,
                     Button::Command12}) {
        // These buttons show a picture and no text, so the accessible name is what a screen reader
        // has to go by and must not be empty.
        QCOMPARE(caption(b), QString());
        QVERIFY(!w.wap->button(b)->icon().isNull());
        QCOMPARE(w.wap->button(b)->iconSize(), QSize(16, 16));
        QVERIFY(!w.wap->button(b)->accessibleName().isEmpty());
    }
    auto *image1 = w.wap->Image1();
    auto *image2 = w.wap->Image2();
    // deviceIndependentSize divides the pixels by the ratio, so the expected size holds on a
    // scaled screen too.
    QCOMPARE(image1->pixmap().deviceIndependentSize().toSize(), QSize(60, 76));
    QCOMPARE(image2->pixmap().deviceIndependentSize().toSize(), QSize(59, 82));
    // The frame and the short line never take the mouse.
    QVERIFY(w.wap->Shape1()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(w.wap->BL()->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(w.wap->button(Button::Command1)->geometry().contains(w.wap->BL()->geometry()));
    // No button reacts to Enter or Escape on the window's behalf.
    for (Button b : kFormatButtons)
        QVERIFY(!w.wap->button(b)->isDefault());
    for (Button b : kCommandButtons)
        QVERIFY(!w.wap->button(b)->isDefault());
}

void MainWindowTest::eachPictureIsItsOwn_data()
{
    // The column holds a function and not a widget, because the rows are made before the windows
    // of the test exist.
    QTest::addColumn<PictureControl>("control");
    QTest::addColumn<PictureFunction>("artwork");
    struct Row {
        const char *name;
        PictureControl control;
        PictureFunction artwork;
    };
    // The lambdas capture nothing, so that they convert to plain function pointers, and they spell
    // out QWidget * because that conversion needs the exact return type. Mind the order of the
    // pairs: Command11 has the struck picture and Command12 the plain one, the reverse of Command7
    // and Command8 or Command9 and Command10.
    const Row rows[] = {
        {"Wap Command7", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command7); },
         &artwork::alignCenter},
        {"Wap Command8", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command8); },
         &artwork::alignCenterStruck},
        {"Wap Command9", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command9); }, &artwork::alignLeft},
        {"Wap Command10", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command10); },
         &artwork::alignLeftStruck},
        {"Wap Command11", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command11); },
         &artwork::alignRightStruck},
        {"Wap Command12", [](Wap &w, Form1 &) -> QWidget * { return w.button(Button::Command12); },
         &artwork::alignRight},
        {"Wap Image1", [](Wap &w, Form1 &) -> QWidget * { return w.Image1(); }, &artwork::phoneTop},
        {"Wap Image2", [](Wap &w, Form1 &) -> QWidget * { return w.Image2(); }, &artwork::phoneBottom},
        {"Form1 Command7", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command7); },
         &artwork::alignCenter},
        {"Form1 Command8", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command8); },
         &artwork::alignCenterStruck},
        {"Form1 Command9", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command9); },
         &artwork::alignLeft},
        {"Form1 Command10", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command10); },
         &artwork::alignLeftStruck},
        {"Form1 Command11", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command11); },
         &artwork::alignRightStruck},
        {"Form1 Command12", [](Wap &, Form1 &f) -> QWidget * { return f.button(Button::Command12); },
         &artwork::alignRight},
        {"Form1 Image1(0)", [](Wap &, Form1 &f) -> QWidget * { return f.Image1(0); }, &artwork::infoSign},
        {"Form1 Image1(1)", [](Wap &, Form1 &f) -> QWidget * { return f.Image1(1); }, &artwork::infoSign},
        {"Form1 Image1(2)", [](Wap &, Form1 &f) -> QWidget * { return f.Image1(2); }, &artwork::phoneTop},
        {"Form1 Image2", [](Wap &, Form1 &f) -> QWidget * { return f.Image2(); }, &artwork::phoneBottom},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.control << row.artwork;
}

// Each picture button and image shows the very picture its name and help
// text speak of, pixel for pixel at both of a button's ratios, so that two
// swapped pictures cannot pass.
void MainWindowTest::eachPictureIsItsOwn()
{
    QFETCH(PictureControl, control);
    QFETCH(PictureFunction, artwork);
    test::MainWindow w;
    Form1 form;
    QWidget *widget = control(*w.wap, form);
    // A button's icon can be asked for any ratio, so both are tried whatever the screen. A label
    // holds one finished pixmap, so it is compared further down at the label's own ratio only.
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        for (qreal dpr : {1.0, 2.0})
            QVERIFY2(pixels(button->icon().pixmap(QSize(16, 16), dpr)) == pixels(artwork(dpr)),
                     qPrintable(QStringLiteral("at ratio %1").arg(dpr)));
        return;
    }
    auto *image = qobject_cast<QLabel *>(widget);
    // Catches a row whose control is neither a button nor a label, before the null pointer is
    // used.
    QVERIFY(image);
    QCOMPARE(image->pixmap().devicePixelRatio(), image->devicePixelRatioF());
    QVERIFY(pixels(image->pixmap()) == pixels(artwork(image->devicePixelRatioF())));
}

void MainWindowTest::tabCycle()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Display(0) has the focus at the start, so it comes last: 22 presses visit the 22 controls
    // once and the final one proves that the cycle closes. Text1 comes before Command13, although
    // it lies below it in the window.
    const QStringList expected{"Display(1)", "Display(2)", "Display(3)", "Display(4)", "Command1", "Command2",
                               "Command3",   "Command4",   "Command5",   "Command6",   "Command7", "Command8",
                               "Command9",   "Command10",  "Command11",  "Command12",  "Text1",    "Command13",
                               "Command14",  "Command15",  "Command16",  "Display(0)"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whichever widget has the focus at that moment, so one wrong step shifts
        // all names after it in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    QVERIFY(w.dialogs.calls.isEmpty());
}

void MainWindowTest::enterAndEscapeInALineDoNothing()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("abc"));
    // Return is the key of the main block and Enter that of the number pad. They are two key
    // codes, so each is pressed.
    QTest::keyClick(w.wap->Display(0), Qt::Key_Return);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Enter);
    QTest::keyClick(w.wap->Display(0), Qt::Key_Escape);
    // An access key's animated click holds its button down until it lands.
    for (QPushButton *button : w.wap->findChildren<QPushButton *>())
        QVERIFY2(!button->isDown(), qPrintable(button->objectName()));
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QVERIFY(w.dialogs.calls.isEmpty());
    // A press of Command10 would have changed the title to "!?", and Escape must not hide the
    // window as it would a dialog.
    QCOMPARE(w.wap->windowTitle(), QStringLiteral("KELF"));
    QVERIFY(w.wap->isVisible());
}

void MainWindowTest::enterPressesAFocusedButton()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    w.wap->button(Button::Command10)->setFocus();
    QTest::keyClick(w.wap->button(Button::Command10), Qt::Key_Return);
    // A press by key may land a little later than the key event, so the title is polled until it
    // changes or the time runs out. The mouse click in command10SetsTheCaption takes effect at
    // once and is compared directly.
    QTRY_COMPARE(w.wap->windowTitle(), QStringLiteral("!?"));
}

void MainWindowTest::command10SetsTheCaption()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->button(Button::Command10), Qt::LeftButton);
    QCOMPARE(w.wap->windowTitle(), QStringLiteral("!?"));
    QVERIFY(!test::commandWaits(*w.wap, 2));
    // The second click shows that the button does not toggle: the caption stays and is not set
    // back to "KELF".
    QTest::mouseClick(w.wap->button(Button::Command10), Qt::LeftButton);
    QCOMPARE(w.wap->windowTitle(), QStringLiteral("!?"));
    // Arms nothing, so no line turns red under the pointer.
    QVERIFY(!test::commandWaits(*w.wap, 2));
    QCOMPARE(w.wap->page().background(2), QApplication::palette().color(QPalette::Base));
}

void MainWindowTest::exitQuestionNo()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("Seite"));
    // Leaves bold waiting for a line, which the double click at the end uses to show that a
    // refused exit does not drop it.
    QTest::mouseClick(w.wap->button(Button::Command1), Qt::LeftButton);
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    w.dialogs.answers = {false};
    QTest::mouseClick(w.wap->button(Button::Command16), Qt::LeftButton);
    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(w.dialogs.calls[0].text, QStringLiteral("Sind sie sicher, das sie das Programm beenden wollen?"));
    QCOMPARE(w.dialogs.calls[0].title, QStringLiteral("Sicherheitsfrage"));
    QVERIFY(w.wap->isVisible());
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("Seite"));
    // The bold that waited before the question still waits.
    QTest::mouseDClick(w.wap->Display(0), Qt::LeftButton);
    QVERIFY(w.wap->Display(0)->font().bold());
}

void MainWindowTest::exitQuestionYesClosesEverything()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->button(Button::Command15), Qt::LeftButton);
    // A guarded pointer, as closing may delete the window: it then turns null, and the check at
    // the end accepts either a deleted or a hidden window.
    QPointer<QWidget> help = w.wap->help().window();
    QVERIFY(help && help->isVisible());
    // A page not written yet: Ende asks its own question only.
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    test::type(QStringLiteral("Hallo"), w.wap.get());
    w.dialogs.answers = {true};
    // In the running program, Alt+E and Ja end it at once.
    QTimer::singleShot(0, w.wap.get(), [&] { QTest::keyClick(w.wap->focusWidget(), Qt::Key_E, Qt::AltModifier); });
    // A guard against hanging: if the exit does not happen, the loop ends after five seconds with
    // 1, and the comparison with 0 fails.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.wap->isVisible());
    QVERIFY(!help || !help->isVisible());
    // One call means that the question of the close box did not follow, although the typed page
    // was never written.
    QCOMPARE(w.dialogs.calls.size(), 1);
}

void MainWindowTest::closeBoxAsksForAnUnwrittenPage_data()
{
    QTest::addColumn<QStringList>("steps"); // what the user did before closing
    QTest::addColumn<bool>("answer");       // Yes or No, where asked
    QTest::addColumn<bool>("asked");
    // What counts is whether the lines differ from the page last written or opened, not whether a
    // key was pressed: typing and clearing again asks nothing, and neither does a changed path.
    // Where nothing is asked the answer is unused and is put down as false.
    QTest::newRow("untouched") << QStringList{} << false << false;
    QTest::newRow("typed, No") << QStringList{"type"} << false << true;
    QTest::newRow("typed, Yes") << QStringList{"type"} << true << true;
    QTest::newRow("typed, write answered No") << QStringList{"type", "write No"} << false << true;
    QTest::newRow("typed and written") << QStringList{"type", "write"} << false << false;
    QTest::newRow("written, then edited, No") << QStringList{"type", "write", "type"} << false << true;
    QTest::newRow("typed and cleared again") << QStringList{"type", "clear"} << false << false;
    QTest::newRow("a path typed only") << QStringList{"path"} << false << false;
    QTest::newRow("an opened page, untouched") << QStringList{"open"} << false << false;
    QTest::newRow("an opened page, edited, No") << QStringList{"open", "type"} << false << true;
}

void MainWindowTest::closeBoxAsksForAnUnwrittenPage()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QTemporaryDir dir;
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    for (const QString &step : steps) {
        if (step == QLatin1String("type")) {
            QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
            test::type(QStringLiteral("Neu"), w.wap.get());
        } else if (step == QLatin1String("clear")) {
            // One Backspace for each of the three letters of "Neu", so this step must follow a
            // "type" and change along with its text.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(w.wap->Display(1), Qt::Key_Backspace);
        } else if (step == QLatin1String("path")) {
            // Selects the old path so that the typed one replaces it and is not added to it.
            w.wap->Text1()->selectAll();
            QTest::keyClicks(w.wap->Text1(), dir.filePath(QStringLiteral("anders.wml")));
        } else if (step.startsWith(QLatin1String("write"))) {
            w.wap->Text1()->setText(dir.filePath(QStringLiteral("seite.wml")));
            // "write" and "write No" share this branch. The full name decides the answer to the
            // question that Command13 asks, and the check after the click confirms that a file
            // appears only for Yes.
            w.dialogs.answers = {step == QLatin1String("write")};
            QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
            QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("seite.wml"))), step == QLatin1String("write"));
        } else if (step == QLatin1String("open")) {
            Page page;
            page[0].text = QStringLiteral("Offen");
            const QString path = dir.filePath(QStringLiteral("offen.wml"));
            test::writeFile(path, pageDocument(page));
            QVERIFY(w.wap->openPage(path));
        }
    }
    // Taken after the steps and before closing: the five lines and the path, to be compared with
    // what is left after a No.
    const QStringList texts = [&] {
        QStringList t;
        for (int i = 0; i < 5; ++i)
            t << w.wap->Display(i)->text();
        return t << w.wap->Text1()->text();
    }();
    // Steps such as "write" have already recorded their own questions. Forgetting them here lets
    // the count below cover the closing alone.
    w.dialogs.calls.clear();
    w.dialogs.answers = {answer};

    // As the close box and Alt+F4 do: the window system asks the window to close.
    w.wap->windowHandle()->close();
    // The window stays only if it asks and hears No. For "typed, No" this is !true || false, so
    // false; for "untouched" it is true without a question.
    const bool closes = !asked || answer;
    QCOMPARE(w.wap->isVisible(), !closes);
    QCOMPARE(w.dialogs.calls.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(w.dialogs.calls[0].kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(w.dialogs.calls[0].text, QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem schließen?"));
        QCOMPARE(w.dialogs.calls[0].title, QStringLiteral("Sicherheitsfrage"));
        // The button chosen beforehand has to be No, so that a hasty Enter does not lose the page.
        QCOMPARE(w.dialogs.calls[0].byDefault, Dialogs::Answer::No);
    }
    if (!closes) {
        // No keeps everything: the page, the path, and a window that works on.
        QStringList now;
        for (int i = 0; i < 5; ++i)
            now << w.wap->Display(i)->text();
        QCOMPARE(now << w.wap->Text1()->text(), texts);
        // The widget's own visible flag is not enough here, because the close request went to the
        // native window, which could be gone while the widget still counts as shown.
        QVERIFY(w.wap->windowHandle() && w.wap->windowHandle()->isVisible());
    }
}

void MainWindowTest::defaultPathWritesIntoTheHome()
{
    // Started from some folder, as from a launcher; the home is the test's own.
    QTemporaryDir startFolder;
    const QString before = QDir::currentPath();
    // A fresh, empty folder makes stray files easy to see: a path taken as relative would put the
    // page here and not into the home.
    QVERIFY(QDir::setCurrent(startFolder.path()));
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // No line is clicked first; the text goes to the line that has the focus at the start, hence
    // page[0] in the expected document.
    test::type(QStringLiteral("Hallo"), w.wap.get());
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    // Set back before the comparisons, since each of them leaves the method when it fails and the
    // process would stay in a folder that is about to be deleted.
    QDir::setCurrent(before);

    const QString expected = QDir::home().filePath(QStringLiteral("index.wml"));
    QCOMPARE(QDir::toNativeSeparators(expected), w.wap->Text1()->text());
    QVERIFY(QFileInfo(w.wap->Text1()->text()).isAbsolute());
    Page page;
    page[0].text = QStringLiteral("Hallo");
    QCOMPARE(test::readFile(expected), pageDocument(page));
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
    // Nothing in the folder it was started from.
    QCOMPARE(QDir(startFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    // The home is shared by the whole run, so the page is removed again; a file that cannot be
    // removed fails the test.
    QVERIFY(QFile::remove(expected));
}

void MainWindowTest::resizingMovesNothing()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Keyed by object name, so the names must be unique among the children: a second one would
    // overwrite the first. A child that appears only after the resize gets an empty rectangle from
    // value() and fails the comparison.
    QHash<QString, QRect> before;
    // Only direct children are taken, because the geometry of deeper ones is relative to their own
    // parent and says nothing about the window.
    for (QWidget *child : w.wap->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        before.insert(child->objectName(), child->geometry());
    w.wap->resize(600, 700);
    // The window system may apply the new size later, so it is awaited. Comparing earlier could
    // pass simply because nothing had been resized yet.
    QTRY_COMPARE(w.wap->size(), QSize(600, 700));
    for (QWidget *child : w.wap->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        QCOMPARE(child->geometry(), before.value(child->objectName()));
}

// The include after this line brings in the meta-object code of MainWindowTest, which is needed
// here because the class with Q_OBJECT is defined in a source file and not in a header.
KELF_TEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
