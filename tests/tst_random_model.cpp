// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// A seeded random walk through both windows, checked after every step
// against a small model of what the user must see. Run by hand, it takes a
// fresh seed each time; the suite gives it a fixed one in KELF_SUITE_SEED,
// so that a run of the suite, in CI too, repeats exactly. KELF_SEED replays
// either and wins over both; KELF_RANDOM_STEPS changes the walk's length.
#include "faces/controls.h"
#include "helpwindow/form1.h"
#include "mainwindow/page_opening.h"
#include "support/help_texts.h"
#include "support/kelf_test.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <deque>
#include <random>

using namespace kelf;

namespace {

enum class Colour { White, Base, Red };

// The expected state of both windows. Walk::step() changes it alongside each action, and check()
// compares it with the real widgets. Line texts are not kept here: editFocusedLine() works out the
// expected text from what the widget held just before the edit.
struct Model {
    // Holds an object name, since check() compares it with the objectName() of the focused widget.
    // editFocusedLine() also reads the line number out of it.
    QString focus = QStringLiteral("Display(0)");
    // One entry per FormatCommand, set by a click on a format button and cleared by the next
    // double-click on a line.
    std::array<bool, kFormatCommands> flags{};
    struct Line {
        bool bold = false, italic = false, underline = false;
        Alignment alignment = Alignment::Left;
        Colour colour = Colour::Base;
    };
    std::array<Line, 5> lines;
    // Becomes "!?" at the first click on Command10 and stays so for the rest of the walk.
    QString title = QStringLiteral("KELF");
    bool helpOpen = false;
    QString helpText;
    // A running total for the whole walk. It is compared with the count of all message dialogs, so
    // a message shown for another reason fails the check as well.
    int pageFullMessages = 0;

    Model() { lines[0].colour = Colour::White; }

    // Decides whether a pointer move over a line marks it red. LeftOff must never be set in flags:
    // doubleClick() does not take it, so this would stay true from then on.
    bool anyArmed() const { return std::find(flags.begin(), flags.end(), true) != flags.end(); }
    void resetColours()
    {
        for (auto &l : lines)
            l.colour = Colour::Base;
    }
    // What the line input monitor must do after line i changed.
    void lineChanged(int i, int length)
    {
        if (length < 10)
            return;
        // The last line has no successor, so the focus stays where it is and a message is expected
        // instead.
        if (i == 4)
            ++pageFullMessages;
        else
            focus = QStringLiteral("Display(%1)").arg(i + 1);
    }
    // Applies every armed command to line i in a fixed order, so the later one wins whatever order
    // the buttons were clicked in. With BoldOn and BoldOff both armed the line ends up not bold;
    // with CenterOn and RightOn it ends up right-aligned, and adding RightOff makes it
    // left-aligned.
    void doubleClick(int i)
    {
        focus = QStringLiteral("Display(%1)").arg(i);
        // Reads and clears a flag in one go, so each armed command works on one line only and a
        // second double-click changes no format.
        auto take = [&](FormatCommand c) {
            const bool armed = flags[size_t(c)];
            flags[size_t(c)] = false;
            return armed;
        };
        Line &l = lines[size_t(i)];
        if (take(FormatCommand::BoldOn))
            l.bold = true;
        if (take(FormatCommand::BoldOff))
            l.bold = false;
        if (take(FormatCommand::ItalicOn))
            l.italic = true;
        if (take(FormatCommand::ItalicOff))
            l.italic = false;
        if (take(FormatCommand::UnderlineOn))
            l.underline = true;
        if (take(FormatCommand::UnderlineOff))
            l.underline = false;
        if (take(FormatCommand::CenterOn))
            l.alignment = Alignment::Center;
        if (take(FormatCommand::CenterOff))
            l.alignment = Alignment::Left;
        if (take(FormatCommand::LeftOn))
            l.alignment = Alignment::Left;
        if (take(FormatCommand::RightOn))
            l.alignment = Alignment::Right;
        if (take(FormatCommand::RightOff))
            l.alignment = Alignment::Left;
        resetColours();
    }
};

// True for a high half without a low half right after it, or a low half without a high half right
// before it. The index must lie inside the text; the neighbours are tested for the text's ends
// before they are read.
bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    return c.isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate());
}

bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i))
            return true;
    return false;
}

// A line after inserting at its end: the line box takes as many UTF-16
// units as fit and keeps the whole characters among them; a key whose
// character does not fit whole changes nothing.
QString afterInsert(const QString &line, const QString &inserted)
{
    // The line must not exceed kLineLimit, because left() with a negative count returns the whole
    // string. check() keeps to this after every step. On a full line the count is 0 and nothing is
    // inserted.
    const QString fits = inserted.left(kLineLimit - line.size());
    QString whole;
    // The cut may split a pair. With one unit free, an emoji of two units leaves just its high
    // half, which is dropped here, so the line stays as it was. A lone half that was already in
    // the pasted text goes the same way.
    for (qsizetype i = 0; i < fits.size(); ++i)
        if (!isLoneSurrogate(fits, i))
            whole += fits.at(i);
    return line + whole;
}

// A line after Backspace at its end: the last character goes, both halves
// of one beyond the BMP.
QString afterBackspace(const QString &line)
{
    // back() below needs a text that is not empty.
    if (line.isEmpty())
        return line;
    // For "ab" followed by an emoji the size is 4 and the last two units form a pair, so two units
    // go and "ab" remains.
    const bool pair = line.size() >= 2 && line.back().isLowSurrogate() && line.at(line.size() - 2).isHighSurrogate();
    return line.chopped(pair ? 2 : 1);
}

// What a text reads as once written: characters XML cannot carry become U+FFFD.
QString asWritten(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A whole pair is copied here and the index moved past its low half. Any surrogate that
        // reaches the test below is therefore a lone one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
        // allows. U+0001, for instance, comes out as U+FFFD, one unit for one unit.
        const ushort u = c.unicode();
        const bool bad =
            (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF;
        out += bad ? QChar(0xFFFD) : c;
    }
    return out;
}

// Indexed by button number, 1 to 12. Entries 0 and 10 only fill their places: step() never draws 0
// and handles 10 by itself. The last two run Off before On, unlike the pairs above them.
const FormatCommand kArmedBy[13] = {
    FormatCommand::LeftOff, // no button 0
    FormatCommand::BoldOn,      FormatCommand::BoldOff,
    FormatCommand::ItalicOn,    FormatCommand::ItalicOff,
    FormatCommand::UnderlineOn, FormatCommand::UnderlineOff,
    FormatCommand::CenterOn,    FormatCommand::CenterOff,
    FormatCommand::LeftOn,      FormatCommand::LeftOff /* Command10 arms nothing */,
    FormatCommand::RightOff,    FormatCommand::RightOn,
};

// The help window's mock controls that explain themselves on hover, with
// the text each must show.
struct Explained {
    // Not owned; it points into the open form. step() therefore builds the list anew each time
    // instead of keeping it across a closing of the window.
    QWidget *control;
    QString text;
};
std::vector<Explained> hoverControls(const Form1 &form)
{
    std::vector<QWidget *> controls;
    // Command3 shows its text on a click, not on hover. It is listed in silentControls(), and
    // step() has a separate branch for the click.
    for (Button b : kFormatButtons)
        if (b != Button::Command3)
            controls.push_back(form.button(b));
    for (Button b : kCommandButtons)
        controls.push_back(form.button(b));
    controls.insert(controls.end(),
                    {form.Text1(), form.Text2(), form.Image1(0), form.Image1(1), form.Image1(2), form.Image2()});
    std::vector<Explained> explained;
    // Expected texts are looked up by object name, so each control's name must match its key in
    // the help texts.
    for (QWidget *control : controls)
        explained.push_back({control, test::helpText(control->objectName())});
    return explained;
}
// Those that leave the help text as it is.
std::vector<QWidget *> silentControls(const Form1 &form)
{
    return {form.button(Button::Command3), form.Label1(), form.Label2(), form.Label3(), form.Helps()};
}

// Drives the real windows and the model in parallel. Each step draws one action, performs it on
// the widgets, makes the same change in m_ and then compares the two.
class Walk {
public:
    Walk(quint32 seed, test::MainWindow &w, const QString &folder) : rng_(seed), w_(w), folder_(folder) {}

    QString step(); // empty when all checks hold, else what went wrong
    const std::deque<QString> &log() const { return log_; }

private:
    // Gives 0 to n - 1, so n must be at least 1. Every random choice goes through here and draws
    // from the one generator; adding, removing or reordering a call changes the walk that a given
    // seed produces.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }
    QString randomText(int maxLength);
    void note(const QString &action)
    {
        // Keeps the twelve latest actions, which randomWalk() prints when a step fails.
        log_.push_back(action);
        if (log_.size() > 12)
            log_.pop_front();
    }

    void focusALine();
    QString editFocusedLine();
    QString write();
    QString check();

    std::mt19937 rng_;
    // Borrowed, so the window must outlive the walk.
    test::MainWindow &w_;
    QString folder_;
    Model m_;
    std::deque<QString> log_;
    int writes_ = 0;
};

QString Walk::randomText(int maxLength)
{
    // Mixes XML markup, characters of one and two UTF-16 units, control characters, a noncharacter
    // and a lone high surrogate, so that both afterInsert() and asWritten() have something to drop
    // or replace.
    static const QStringList pieces{
        "a",
        "Z",
        "7",
        " ",
        "&",
        "<",
        ">",
        "\"",
        "'",
        "$",
        "ä",
        "Ö",
        "ß",
        "€",
        "é",
        QString::fromUcs4(U"\U0001F600"),
        QString::fromUcs4(U"\U0001F44D"),
        "\t",
        "\n",
        "\r",
        QString(QChar(0x01)),
        QString(QChar(0x1F)),
        QString(QChar(0xFFFE)),
        QString(QChar(0xD800)),
        "Handy",
        "WAP",
    };
    QString out;
    // Counts pieces, not units. Six pieces can be six times "Handy", 30 units, far more than a
    // line takes; 0 is possible too and gives an empty paste.
    const int n = pick(maxLength + 1);
    for (int i = 0; i < n; ++i)
        out += pieces.at(pick(int(pieces.size())));
    return out;
}

void Walk::focusALine()
{
    const int i = pick(5);
    QTest::mouseClick(w_.wap->Display(i), Qt::LeftButton);
    m_.focus = QStringLiteral("Display(%1)").arg(i);
    note(QStringLiteral("click line %1").arg(i));
}

QString Walk::editFocusedLine()
{
    // After a button click the expected focus is that button, so a line has to be clicked before
    // there is one to edit.
    if (!m_.focus.startsWith(QLatin1String("Display")))
        focusALine();
    // In "Display(3)" the digit stands at index 8.
    const int i = m_.focus.mid(8, 1).toInt();
    QLineEdit *line = w_.wap->Display(i);
    // afterInsert() and afterBackspace() describe edits at the end of the line, so the cursor has
    // to be there first.
    QTest::keyClick(line, Qt::Key_End);
    const QString before = line->text();
    QString expected;
    // Half of the edits type a key, two in ten press Backspace and three in ten paste.
    const int kind = pick(10);
    if (kind < 5) {
        static const QStringList keys{"a",
                                      "x",
                                      "Q",
                                      "5",
                                      " ",
                                      "&",
                                      "<",
                                      "$",
                                      "ä",
                                      "€",
                                      QString::fromUcs4(U"\U0001F600"),
                                      QString::fromUcs4(U"\U0001F1E9")};
        const QString key = keys.at(pick(int(keys.size())));
        test::type(key, w_.wap.get());
        expected = afterInsert(before, key);
        note(QStringLiteral("type %1 into line %2").arg(key).arg(i));
    } else if (kind < 7) {
        QTest::keyClick(line, Qt::Key_Backspace);
        expected = afterBackspace(before);
        note(QStringLiteral("backspace in line %1").arg(i));
    } else {
        const QString text = randomText(6);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        expected = afterInsert(before, text);
        note(QStringLiteral("paste %1 units into line %2").arg(text.size()).arg(i));
    }
    // Percent encoding makes control characters visible in the message. Both texts go into a
    // single arg() call because they can contain sequences such as %20, which a further arg()
    // would take for a place marker.
    if (line->text() != expected)
        return QStringLiteral("line %1 reads %2, expected %3")
            .arg(i)
            .arg(QString::fromLatin1(line->text().toUtf8().toPercentEncoding()),
                 QString::fromLatin1(expected.toUtf8().toPercentEncoding()));
    if (expected != before)
        m_.lineChanged(i, int(expected.size()));
    return {};
}

QString Walk::write()
{
    // Three names are used in turn, so the fourth write meets the first file again if that one was
    // written. The counter also advances when the answer is No.
    const QString path = folder_ + QStringLiteral("/seite%1.wml").arg(writes_++ % 3);
    // The state before the click, for the No case. Existence is recorded separately so that a
    // missing file is not confused with an empty one.
    const QByteArray old = test::readFile(path);
    const bool existed = QFileInfo::exists(path);
    w_.wap->Text1()->setText(path);
    const bool yes = chance(80);
    // The scripted answer has to be in place before the click that brings up the question.
    w_.dialogs.answers = {yes};
    QTest::mouseClick(w_.wap->button(Button::Command13), Qt::LeftButton);
    m_.focus = QStringLiteral("Command13");
    note(QStringLiteral("write, answer %1").arg(yes ? "Ja" : "Nein"));
    if (!yes)
        return (QFileInfo::exists(path) == existed && test::readFile(path) == old)
                   ? QString()
                   : QStringLiteral("No changed the file");

    const QByteArray file = test::readFile(path);
    const test::ParsedPage page = test::parsePage(file);
    if (!page.ok)
        return QStringLiteral("written file does not parse: ") + page.error;
    // Must come before the loop, which indexes five lines.
    if (page.lines.size() != 5)
        return QStringLiteral("written file has %1 paragraphs").arg(page.lines.size());
    for (int i = 0; i < 5; ++i) {
        const test::ParsedLine &got = page.lines[i];
        const Model::Line &want = m_.lines[size_t(i)];
        const char *word = want.alignment == Alignment::Center  ? "center"
                           : want.alignment == Alignment::Right ? "right"
                                                                : "left";
        // The text is taken from the widget, as the model keeps none, and passed through
        // asWritten() because the file cannot carry every character a line can hold. The formats
        // come from the model.
        if (got.text != asWritten(w_.wap->Display(i)->text()) || got.bold != want.bold || got.italic != want.italic ||
            got.underline != want.underline || got.align != QLatin1String(word))
            return QStringLiteral("line %1 reads back wrong: %2").arg(i).arg(got.text);
    }
    // Reading the file gives back exactly the page of the model.
    const PageReading reading = openPageFile(path);
    // The page is dereferenced below, so a failed reading has to end here with its reason.
    if (!reading.page)
        return QStringLiteral("written file does not open: ") + reading.reason;
    for (int i = 0; i < 5; ++i) {
        const LineFormat &got = (*reading.page)[size_t(i)];
        const Model::Line &want = m_.lines[size_t(i)];
        if (got !=
            LineFormat{asWritten(w_.wap->Display(i)->text()), want.bold, want.italic, want.underline, want.alignment})
            return QStringLiteral("line %1 opens as %2").arg(i).arg(got.text);
    }
    // Without the gateway's compiler the walk goes on; randomWalk() says so.
    if (!test::missingTool("xml2wbxml", "libwbxml2-utils").isEmpty())
        return {};
    const QString complaint = test::compileWithGateway(file);
    return complaint.isEmpty() ? QString() : QStringLiteral("gateway compiler refused: ") + complaint;
}

QString Walk::step()
{
    Wap &wap = *w_.wap;
    const int action = pick(100);
    QString problem;
    if (action < 30) {
        problem = editFocusedLine();
    } else if (action < 36) {
        focusALine();
    } else if (action < 48) {
        const int n = 1 + pick(12);
        QTest::mouseClick(wap.button(kFormatButtons[size_t(n - 1)]), Qt::LeftButton);
        // Command10 changes the caption and arms nothing. Any other n arms kArmedBy[n], and arming
        // a command twice is the same as arming it once.
        if (n == 10)
            m_.title = QStringLiteral("!?");
        else
            m_.flags[size_t(kArmedBy[n])] = true;
        m_.focus = QStringLiteral("Command%1").arg(n);
        note(QStringLiteral("click Command%1").arg(n));
    } else if (action < 56) {
        const int i = pick(5);
        QTest::mouseDClick(wap.Display(i), Qt::LeftButton);
        m_.doubleClick(i);
        note(QStringLiteral("double-click line %1").arg(i));
    } else if (action < 66) {
        const int i = pick(5);
        test::movePointer(wap.Display(i), QPoint(5 + pick(60), 3 + pick(12)));
        if (m_.anyArmed()) {
            m_.resetColours();
            m_.lines[size_t(i)].colour = Colour::Red;
        }
        note(QStringLiteral("move over line %1").arg(i));
    } else if (action < 71) {
        // Moving over these must change nothing, so the model is left alone and a red line has to
        // stay red.
        QWidget *const others[] = {wap.button(Button::Command1),
                                   wap.button(Button::Command7),
                                   wap.button(Button::Command13),
                                   wap.button(Button::Command16),
                                   wap.Text1(),
                                   wap.Image1(),
                                   wap.Image2()};
        QWidget *other = others[pick(int(std::size(others)))];
        test::movePointer(other, QPoint(3 + pick(15), 3 + pick(10)));
        note(QStringLiteral("move over ") + other->objectName());
    } else if (action < 75) {
        const QRect frame = wap.Shape1()->geometry();
        const QPoint spots[] = {{3, 3}, {frame.left(), frame.center().y()}, {100, 95}, {5, 290}, {158, 100}};
        test::movePointer(&wap, spots[pick(5)]);
        // Unlike a move over a line, this resets the colours whether or not a command is armed.
        m_.resetColours();
        note(QStringLiteral("move over the surface"));
    } else if (action < 78) {
        problem = write();
    } else if (action < 80) {
        QTest::mouseClick(wap.button(Button::Command15), Qt::LeftButton);
        // A newly opened help window starts with an empty text; a click while it is already open
        // must keep the text it shows.
        if (!m_.helpOpen)
            m_.helpText.clear();
        m_.helpOpen = true;
        m_.focus = QStringLiteral("Command15");
        note(QStringLiteral("open help"));
    } else if (action < 92) {
        // With no help window there is nothing to do, so this step only repeats the checks.
        if (!m_.helpOpen)
            return check();
        Form1 *form = wap.help().window();
        // The second chance applies to what the first leaves: 15 percent click Command3, about 21
        // move over a silent control and about 64 over one that explains itself.
        if (chance(15)) {
            QTest::mouseClick(form->button(Button::Command3), Qt::LeftButton);
            m_.helpText = test::helpText(QStringLiteral("Command3"));
            note(QStringLiteral("help: click Command3"));
        } else if (chance(25)) {
            const std::vector<QWidget *> silent = silentControls(*form);
            QWidget *control = silent.at(size_t(pick(int(silent.size()))));
            test::movePointer(control, QPoint(2 + pick(8), 2 + pick(8)));
            note(QStringLiteral("help: move over ") + control->objectName());
        } else {
            const std::vector<Explained> explained = hoverControls(*form);
            const Explained &target = explained.at(size_t(pick(int(explained.size()))));
            test::movePointer(target.control, QPoint(2 + pick(10), 2 + pick(10)));
            m_.helpText = target.text;
            note(QStringLiteral("help: move over ") + target.control->objectName());
        }
    } else if (action < 93) {
        if (m_.helpOpen) {
            wap.help().window()->close();
            // Lets pending events run before check() expects help().window() to be null.
            QCoreApplication::processEvents();
            m_.helpOpen = false;
            note(QStringLiteral("close help"));
        }
    } else if (action < 96) {
        // The answer is No, so the window stays open for the steps that follow.
        w_.dialogs.answers = {false};
        QTest::mouseClick(wap.button(Button::Command16), Qt::LeftButton);
        m_.focus = QStringLiteral("Command16");
        note(QStringLiteral("exit question, Nein"));
    } else {
        const bool confirm = chance(50);
        const QString chosen = folder_ + QStringLiteral("/gewaehlt.wml");
        // An empty optional plays the cancelled dialog, after which the path box must keep its
        // text.
        w_.dialogs.files = {confirm ? std::optional<QString>(chosen) : std::nullopt};
        const QString before = wap.Text1()->text();
        QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
        m_.focus = QStringLiteral("Command14");
        note(QStringLiteral("browse, %1").arg(confirm ? "confirm" : "cancel"));
        // The box shows the chosen name as the system writes names.
        if (wap.Text1()->text() != (confirm ? QDir::toNativeSeparators(chosen) : before))
            problem = QStringLiteral("path box after the file dialog: ") + wap.Text1()->text();
    }
    // A problem found by the action itself is reported first, as it is closer to the cause than a
    // mismatch found by check().
    if (!problem.isEmpty())
        return problem;
    return check();
}

// Compares everything the model tracks with the real windows and returns the first difference, or
// an empty string. It changes neither side, so it can run after any step.
QString Walk::check()
{
    Wap &wap = *w_.wap;
    for (int i = 0; i < 5; ++i) {
        if (wap.Display(i)->text().size() > 10)
            return QStringLiteral("line %1 holds more than ten characters").arg(i);
        if (holdsHalfACharacter(wap.Display(i)->text()))
            return QStringLiteral("line %1 holds half a character").arg(i);
    }
    // This is the window's own focus widget, which Qt keeps even while the help window is the
    // active one.
    const QString focus = wap.focusWidget() ? wap.focusWidget()->objectName() : QStringLiteral("(none)");
    if (focus != m_.focus)
        return QStringLiteral("focus on %1, expected %2").arg(focus, m_.focus);
    const QColor base = QApplication::palette().color(QPalette::Base);
    for (int i = 0; i < 5; ++i) {
        const QFont f = wap.Display(i)->font();
        const Model::Line &l = m_.lines[size_t(i)];
        if (f.bold() != l.bold || f.italic() != l.italic || f.underline() != l.underline)
            return QStringLiteral("font of line %1 is wrong").arg(i);
        if (wap.page().alignment(i) != l.alignment)
            return QStringLiteral("alignment of line %1 is wrong").arg(i);
        const QColor want = l.colour == Colour::Red     ? QColor(255, 0, 0)
                            : l.colour == Colour::White ? QColor(Qt::white)
                                                        : base;
        if (wap.page().background(i) != want)
            return QStringLiteral("colour of line %1 is %2").arg(i).arg(wap.page().background(i).name());
    }
    if (wap.windowTitle() != m_.title)
        return QStringLiteral("caption ") + wap.windowTitle();
    // Comes before the help text check, which may then use window() without a null test.
    if ((wap.help().window() != nullptr) != m_.helpOpen)
        return QStringLiteral("help window open: %1").arg(wap.help().window() != nullptr);
    if (m_.helpOpen && wap.help().window()->Helps()->text() != m_.helpText)
        return QStringLiteral("help text: ") + wap.help().window()->Helps()->text().left(40);
    const int messages = w_.dialogs.count(ScriptedDialogs::Kind::Message);
    if (messages != m_.pageFullMessages)
        return QStringLiteral("%1 messages, expected %2 page-full messages").arg(messages).arg(m_.pageFullMessages);
    return {};
}

} // namespace

class RandomModelTest : public QObject {
    Q_OBJECT
private slots:
    void randomWalk();
};

void RandomModelTest::randomWalk()
{
    const char *from = "fresh";
    quint32 seed = std::random_device{}();
    // The first variable that is set decides. If its value is not an unsigned decimal number the
    // test fails at once, rather than going on to the next variable or a fresh seed.
    for (const char *variable : {"KELF_SEED", "KELF_SUITE_SEED"}) {
        if (!qEnvironmentVariableIsSet(variable))
            continue;
        bool ok = false;
        seed = qEnvironmentVariable(variable).toUInt(&ok);
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("%1 is not a seed: %2").arg(variable, qEnvironmentVariable(variable))));
        from = variable;
        break;
    }
    const int steps =
        qEnvironmentVariableIsSet("KELF_RANDOM_STEPS") ? qEnvironmentVariableIntValue("KELF_RANDOM_STEPS") : 10000;
    // Printed before the first step, so a run that breaks off midway has already named its seed.
    qInfo("seed %u (%s), %d steps (replay with KELF_SEED=%u)", seed, from, steps, seed);

    // Declared before the window and the walk, so the folder is removed last, after both are gone.
    QTemporaryDir dir;
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Walk walk(seed, w, dir.path());
    for (int s = 0; s < steps; ++s) {
        QString problem = walk.step();
        // A failed check inside a test helper only returns from that helper and marks the test as
        // failed; step() carries on. It has to be asked for here, or the walk would run on past
        // it.
        if (problem.isEmpty() && QTest::currentTestFailed())
            problem = QStringLiteral("a pointer move did not arrive");
        if (!problem.isEmpty()) {
            QStringList recent(walk.log().begin(), walk.log().end());
            // Steps count from 0. The problem and the log go into one arg() call, so percent signs
            // in the problem text are not taken for place markers.
            QFAIL(qPrintable(QStringLiteral("seed %1, step %2: %3\nlast actions: %4")
                                 .arg(seed)
                                 .arg(s)
                                 .arg(problem, recent.join(QStringLiteral("; ")))));
        }
    }
    // Reached only after every step has passed. The missing tool then turns the result into a
    // skip, so it does not look like a full pass.
    if (const QByteArray why = test::missingTool("xml2wbxml", "libwbxml2-utils"); !why.isEmpty())
        QSKIP(("the walk passed without the gateway check: " + why).constData());
}

KELF_TEST_MAIN(RandomModelTest)
#include "tst_random_model.moc"
