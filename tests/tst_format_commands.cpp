// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kelf;

namespace {

// The colour of a line that is not highlighted. It is looked up at each call because a
// namespace-scope constant would be initialised before main has created the application that owns
// the palette.
QColor base() { return QApplication::palette().color(QPalette::Base); }
const QColor kRed(255, 0, 0);

// "C<n>" clicks Command<n>, "D<i>" double-clicks Display(<i>).
void run(Wap &wap, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Dropping the letter leaves the number, so "C12" gives 12. The number is not checked
        // here, so a step has to name an existing button or line.
        const int n = step.mid(1).toInt();
        // Commands count from 1 but kFormatButtons from 0, so "C12" takes entry 11, while a line
        // number is used as it stands. A step that does not start with C is taken as a
        // double-click.
        if (step.startsWith(QLatin1Char('C')))
            QTest::mouseClick(wap.button(kFormatButtons.at(size_t(n - 1))), Qt::LeftButton);
        else
            QTest::mouseDClick(wap.Display(n), Qt::LeftButton);
    }
}

// Gives the formats as letters in the fixed order b, i, u, whatever order they were applied in,
// and an empty string for a plain line. Expected values have to keep that order: "bi" can match,
// "ib" cannot.
QString formatOf(const Wap &wap, int i)
{
    const QFont f = wap.Display(i)->font();
    return QString(f.bold() ? "b" : "") + (f.italic() ? "i" : "") + (f.underline() ? "u" : "");
}

// How each line's box aligns its text: L, C or R.
QString alignmentsOf(Wap &wap)
{
    QString out;
    for (int i = 0; i < 5; ++i) {
        const Qt::Alignment a = wap.Display(i)->alignment();
        // & binds tighter than ?:, so each test looks at one flag and vertical flags play no part.
        // A box with neither the centre nor the right flag counts as L.
        out += a & Qt::AlignHCenter ? u'C' : a & Qt::AlignRight ? u'R' : u'L';
    }
    return out;
}

// What the commands that still wait do, as the user finds out: the line
// under the pointer shows red, and a double-click on line 4 gives it their
// formats ("b C": bold and centred). Empty when nothing waits, and then the
// double-click changes nothing.
QString stillWaiting(Wap &wap)
{
    // Both values are taken before the double-click below, which may change them. That
    // double-click also uses up the waiting commands, so a test has to check the lines before it
    // calls this function.
    const QString format = formatOf(wap, 4);
    const QChar alignment = alignmentsOf(wap).at(4);
    const bool waits = test::commandWaits(wap);
    QTest::mouseDClick(wap.Display(4), Qt::LeftButton);
    if (!waits) {
        if (formatOf(wap, 4) != format || alignmentsOf(wap).at(4) != alignment)
            return QStringLiteral("line 4 changed, but no line showed red");
        return {};
    }
    return formatOf(wap, 4) + QLatin1Char(' ') + alignmentsOf(wap).at(4);
}

// Takes the backgrounds from the page's own record of its five lines, so that a single comparison
// with redAt() also shows whether a previously red line was reset.
QList<QColor> colours(Wap &wap)
{
    QList<QColor> c;
    for (int i = 0; i < 5; ++i)
        c << wap.page().background(i);
    return c;
}

// The expected colours when just this line is highlighted; a negative line means that none is.
QList<QColor> redAt(int line)
{
    QList<QColor> c(5, base());
    if (line >= 0)
        c[line] = kRed;
    return c;
}

} // namespace

// Drives the real main window with mouse and keyboard and checks how format commands are armed,
// shown and applied. A click on a button arms its command, the line under the pointer then turns
// red, and a double-click on a line applies what is armed. Each test function builds its own
// window, and so does each data row, so no armed command carries over to the next.
class FormatCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void buttonSequences_data();
    void buttonSequences();
    void eachButtonDoesItsOwnCommandOnly_data();
    void eachButtonDoesItsOwnCommandOnly();
    void highlightFollowsThePointer();
    void noHighlightWhileNothingIsArmed();
    void doubleClickResetsColoursIncludingLineZero();
    void formatsReachTheFileAndSurviveEditing();
};

// Each row holds the steps for run(), the formats of the five lines, their alignments as one
// letter per line, and what stillWaiting() must report afterwards.
void FormatCommandsTest::buttonSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QString>("alignments");
    QTest::addColumn<QString>("waiting");

    const QStringList plain{"", "", "", "", ""};
    // Changes one line in a copy of the plain list: with(2, "b") gives {"", "", "b", "", ""}.
    auto with = [&](int line, const char *f) {
        QStringList l = plain;
        l[line] = QString::fromLatin1(f);
        return l;
    };
    QTest::newRow("bold") << QStringList{"C1", "D2"} << with(2, "b") << "LLLLL"
                          << "";
    // Both commands are armed before the one double-click, and the line still ends plain.
    QTest::newRow("bold pair") << QStringList{"C1", "C2", "D0"} << plain << "LLLLL"
                               << "";
    QTest::newRow("two clicks, two double-clicks") << QStringList{"C1", "C1", "D0", "D3"} << with(0, "b") << "LLLLL"
                                                   << "";
    QTest::newRow("bold and italic at once") << QStringList{"C1", "C3", "D4"} << with(4, "bi") << "LLLLL"
                                             << "";
    QTest::newRow("underline") << QStringList{"C5", "D1"} << with(1, "u") << "LLLLL"
                               << "";
    QTest::newRow("all three, then all off")
        << QStringList{"C1", "C3", "C5", "D0", "C2", "C4", "C6", "D0"} << plain << "LLLLL"
        << "";
    QTest::newRow("italic pair") << QStringList{"C3", "C4", "D1"} << plain << "LLLLL"
                                 << "";
    QTest::newRow("nothing armed") << QStringList{"D2"} << plain << "LLLLL"
                                   << "";
    QTest::newRow("armed, not yet applied") << QStringList{"C1", "C7"} << plain << "LLLLL"
                                            << "b C";
    QTest::newRow("centre") << QStringList{"C7", "D1"} << plain << "LCLLL"
                            << "";
    QTest::newRow("right") << QStringList{"C12", "D2"} << plain << "LLRLL"
                           << "";
    QTest::newRow("centre, then struck centre") << QStringList{"C7", "D0", "C8", "D0"} << plain << "LLLLL"
                                                << "";
    QTest::newRow("right, then struck right") << QStringList{"C12", "D3", "C11", "D3"} << plain << "LLLLL"
                                              << "";
    QTest::newRow("right, then left") << QStringList{"C12", "D3", "C9", "D3"} << plain << "LLLLL"
                                      << "";
    QTest::newRow("centre and right together: right wins") << QStringList{"C7", "C12", "D0"} << plain << "RLLLL"
                                                           << "";
    QTest::newRow("Command10 arms nothing") << QStringList{"C12", "D1", "C10", "D1"} << plain << "LRLLL"
                                            << "";
    QTest::newRow("bold and centre together") << QStringList{"C1", "C7", "D2"} << with(2, "b") << "LLCLL"
                                              << "";
}

void FormatCommandsTest::buttonSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, formats);
    QFETCH(QString, alignments);
    QFETCH(QString, waiting);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    run(*w.wap, steps);
    QStringList got;
    for (int i = 0; i < 5; ++i)
        got << formatOf(*w.wap, i);
    QCOMPARE(got, formats);
    QCOMPARE(alignmentsOf(*w.wap), alignments);
    QCOMPARE(stillWaiting(*w.wap), waiting);
    QVERIFY(w.dialogs.calls.isEmpty());
}

// Command10 has no row here, since its double-click would leave the line as it was;
// buttonSequences covers it.
void FormatCommandsTest::eachButtonDoesItsOwnCommandOnly_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<Button>("button");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Line 2 starts where the button's command shows and any other
    // command would show differently.
    const QStringList iuRight{"C3", "C5", "C12", "D2"}, buRight{"C1", "C5", "C12", "D2"},
        biRight{"C1", "C3", "C12", "D2"}, biuRight{"C1", "C3", "C5", "C12", "D2"},
        biuCentre{"C1", "C3", "C5", "C7", "D2"};
    // Bold is the one format missing here, so Command1 must turn "iu R" into "biu R". Had the
    // button armed centring instead, the line would read "iu C".
    QTest::newRow("Command1 bold") << iuRight << Button::Command1 << "iu R"
                                   << "biu R";
    QTest::newRow("Command2 not bold") << biuRight << Button::Command2 << "biu R"
                                       << "iu R";
    QTest::newRow("Command3 italic") << buRight << Button::Command3 << "bu R"
                                     << "biu R";
    QTest::newRow("Command4 not italic") << biuRight << Button::Command4 << "biu R"
                                         << "bu R";
    QTest::newRow("Command5 underlined") << biRight << Button::Command5 << "bi R"
                                         << "biu R";
    QTest::newRow("Command6 not underlined") << biuRight << Button::Command6 << "biu R"
                                             << "bi R";
    QTest::newRow("Command7 centred") << biuRight << Button::Command7 << "biu R"
                                      << "biu C";
    QTest::newRow("Command8 centred, struck") << biuCentre << Button::Command8 << "biu C"
                                              << "biu L";
    QTest::newRow("Command9 left") << biuRight << Button::Command9 << "biu R"
                                   << "biu L";
    QTest::newRow("Command11 right, struck") << biuRight << Button::Command11 << "biu R"
                                             << "biu L";
    QTest::newRow("Command12 right") << biuCentre << Button::Command12 << "biu C"
                                     << "biu R";
}

// A button arms its command and shows nothing until a double-click; a
// second click does not disarm it; the double-click applies that command
// alone and leaves nothing waiting.
void FormatCommandsTest::eachButtonDoesItsOwnCommandOnly()
{
    QFETCH(QStringList, setup);
    QFETCH(Button, button);
    QFETCH(QString, before);
    QFETCH(QString, after);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    // Each setup ends with D2, which applies its commands and uses them up, so the button under
    // test starts with nothing else armed.
    run(wap, setup);
    auto line2 = [&] { return formatOf(wap, 2) + QLatin1Char(' ') + alignmentsOf(wap).at(2); };
    QCOMPARE(line2(), before);
    const QList<QColor> coloursBefore = colours(wap);

    QTest::mouseClick(wap.button(button), Qt::LeftButton);
    QTest::mouseClick(wap.button(button), Qt::LeftButton);
    QCOMPARE(line2(), before); // nothing visible changed
    QCOMPARE(colours(wap), coloursBefore);

    QTest::mouseDClick(wap.Display(2), Qt::LeftButton);
    QCOMPARE(line2(), after);
    // "L" alone means no format letters and left alignment, so the other four lines must be
    // untouched.
    for (int i : {0, 1, 3, 4})
        QCOMPARE(formatOf(wap, i) + alignmentsOf(wap).at(i), QStringLiteral("L"));
    QVERIFY(!test::commandWaits(wap));
}

void FormatCommandsTest::highlightFollowsThePointer()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);

    test::movePointer(wap.Display(2));
    // Compares all five lines, and retries because the colour may change only once events have
    // been processed.
    QTRY_COMPARE(colours(wap), redAt(2));
    test::movePointer(wap.Display(3), QPoint(20, 5));
    QTRY_COMPARE(colours(wap), redAt(3));

    // Buttons, the path box and the phone pictures take their own moves.
    test::movePointer(wap.button(Button::Command5));
    test::movePointer(wap.Image2(), QPoint(30, 40));
    test::movePointer(wap.Text1());
    QPushButton *bold = wap.button(Button::Command1);
    // Aims at the spot of the button that lies under the centre of BL, converted from the parent's
    // coordinates to the button's own.
    test::movePointer(bold, wap.BL()->geometry().center() - bold->pos());
    QCOMPARE(colours(wap), redAt(3));

    test::movePointer(wap.Display(1), QPoint(30, 8));
    QTRY_COMPARE(colours(wap), redAt(1));
    // The frame around the lines belongs to the surface.
    const QRect frame = wap.Shape1()->geometry();
    test::movePointer(&wap, QPoint(frame.left(), frame.center().y()));
    QTRY_COMPARE(colours(wap), redAt(-1));

    test::movePointer(wap.Display(0), QPoint(40, 9));
    QTRY_COMPARE(colours(wap), redAt(0));
    test::movePointer(&wap, QPoint(3, 3));
    QTRY_COMPARE(colours(wap), redAt(-1));
    // The pointer's moves applied nothing: bold still waits for a line.
    QVERIFY(!wap.Display(4)->font().bold());
    QTest::mouseDClick(wap.Display(4), Qt::LeftButton);
    QVERIFY(wap.Display(4)->font().bold());
}

void FormatCommandsTest::noHighlightWhileNothingIsArmed()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::movePointer(wap.Display(3));
    test::movePointer(wap.Display(4), QPoint(10, 10));
    QCOMPARE(colours(wap)[3], base());
    QCOMPARE(colours(wap)[4], base());

    // After an applied alignment command nothing stays armed either.
    QTest::mouseClick(wap.button(Button::Command7), Qt::LeftButton);
    test::movePointer(wap.Display(2));
    QTRY_COMPARE(colours(wap), redAt(2));
    QTest::mouseDClick(wap.Display(2), Qt::LeftButton);
    // The double-click itself must clear the red, without a further pointer move.
    QCOMPARE(colours(wap), redAt(-1));
    test::movePointer(wap.Display(1), QPoint(12, 6));
    test::movePointer(wap.Display(3), QPoint(14, 7));
    QCOMPARE(colours(wap), redAt(-1));
}

void FormatCommandsTest::doubleClickResetsColoursIncludingLineZero()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QCOMPARE(w.wap->page().background(0), QColor(Qt::white));
    QTest::mouseDClick(w.wap->Display(3), Qt::LeftButton);
    QCOMPARE(colours(*w.wap), redAt(-1));
}

void FormatCommandsTest::formatsReachTheFileAndSurviveEditing()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QTest::keyClicks(wap.Display(0), QStringLiteral("Handy"));
    run(wap, {"C1", "D0", "C3", "C5", "D1", "C7", "D2", "C12", "D3"});
    QVERIFY(wap.Display(0)->font().bold());
    // Edited afterwards: the format stays with the line.
    QTest::keyClicks(wap.Display(0), QStringLiteral("!"));
    QTest::keyClicks(wap.Display(1), QStringLiteral("Info"));
    QTest::keyClicks(wap.Display(2), QStringLiteral("Mitte"));
    QTest::keyClicks(wap.Display(3), QStringLiteral("rechts"));
    QVERIFY(wap.Display(0)->font().bold());
    // The mask removes the vertical flags, which would otherwise make the comparison fail.
    QCOMPARE(wap.Display(2)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    QTemporaryDir dir;
    wap.Text1()->setText(dir.filePath("page.wml"));
    w.dialogs.answers = {true};
    QTest::mouseClick(wap.button(Button::Command13), Qt::LeftButton);
    const QByteArray file = test::readFile(dir.filePath("page.wml"));
    QVERIFY2(file.contains("<card id=\"Hauptteil\" title=\"Hauptseite \">\r\n"
                           "<b>\r\n<p align=\"left\">Handy!</p>\r\n</b>\r\n"
                           "<i>\r\n<u>\r\n<p align=\"left\">Info</p>\r\n</u>\r\n</i>\r\n"
                           "<p align=\"center\">Mitte</p>\r\n"
                           "<p align=\"right\">rechts</p>\r\n"
                           "<p align=\"left\"></p>\r\n</card></wml>\r\n"),
             file.constData());
}

KELF_TEST_MAIN(FormatCommandsTest)
#include "tst_format_commands.moc"
