// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <algorithm>
#include <utility>

using namespace kelf;

namespace {

struct BothWindows {
    test::MainWindow main;
    Form1 *form = nullptr;

    bool open() { return (form = main.openHelp()) != nullptr; }
    QWidget *window(const QString &name) const
    {
        return name == QLatin1String("Wap") ? static_cast<QWidget *>(main.wap.get()) : form;
    }
    // What the help window shows for one of its mock controls, found by the
    // objectName that the table names: the pointer moves over it (Command3
    // explains itself on a click).
    QString shownHelp(const QString &mock)
    {
        auto *control = form->findChild<QWidget *>(mock, Qt::FindDirectChildrenOnly);
        if (!control)
            qFatal("no mock control %s", qPrintable(mock));
        if (mock == QLatin1String("Command3"))
            QTest::mouseClick(qobject_cast<QPushButton *>(control), Qt::LeftButton);
        else
            test::movePointer(control);
        return form->Helps()->text();
    }
};

QAccessibleInterface *accessible(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        qFatal("no accessible interface for %s", qPrintable(w->objectName()));
    return iface;
}

// What the program tells assistive technology while it lives: every event
// that Qt would hand on to a screen reader, as that reader gets it.
class HeardEvents {
public:
    struct Heard {
        QAccessible::Event type;
        QObject *object;
        QAccessible::State changed; // of a state change
        QString message;            // of an announcement
        int child;                  // the entry of a menu's focus, else -1
    };
    HeardEvents()
    {
        current = this;
        previous_ = QAccessible::installUpdateHandler(&HeardEvents::handle);
    }
    ~HeardEvents()
    {
        QAccessible::installUpdateHandler(previous_);
        current = nullptr;
    }
    // Qt hands its events on only while a screen reader listens: on X and
    // Wayland, once the platform has found the accessibility bus that
    // tests/atspi_run.sh provides. Empty when it does; else why not.
    static QByteArray whyUnheard()
    {
        // The bridge comes up once, if at all: only the first test waits.
        static bool waited = false;
        const int timeout = std::exchange(waited, true) ? 0 : 5000;
        if (QAccessible::isActive() || QTest::qWaitFor([] { return QAccessible::isActive(); }, timeout))
            return {};
        if (qEnvironmentVariableIsSet("KELF_NO_ATSPI"))
            return qgetenv("KELF_NO_ATSPI");
        if (!qEnvironmentVariableIsSet("KELF_ATSPI_SESSION"))
            return "no accessibility bus: the X and Wayland runs have one (tests/atspi_run.sh)";
        return "Qt did not find the accessibility bus";
    }
    HeardEvents(const HeardEvents &) = delete;
    HeardEvents &operator=(const HeardEvents &) = delete;

    QList<Heard> all;

    QList<Heard> of(QAccessible::Event type) const
    {
        QList<Heard> found;
        for (const Heard &h : all)
            if (h.type == type)
                found.append(h);
        return found;
    }
    // The objects whose checked state was reported changed, by objectName.
    QStringList checkedChanges() const
    {
        QStringList names;
        for (const Heard &h : of(QAccessible::StateChanged))
            if (h.changed.checked)
                names << h.object->objectName();
        return names;
    }
    // A written page's confirmation, as the running Qt hands it on: an
    // announcement from Qt 6.8, before that the notification carried by BL
    // showing itself.
    QStringList confirmations(const QWidget *carrier) const
    {
        QStringList said;
        for (const Heard &h : all) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            if (h.type == QAccessible::Announcement)
                said << h.message;
#endif
            if (h.type == QAccessible::ObjectShow && h.object == carrier)
                said << QAccessible::queryAccessibleInterface(const_cast<QWidget *>(carrier))->text(QAccessible::Name);
        }
        return said;
    }

private:
    static void handle(QAccessibleEvent *event)
    {
        if (!current)
            return;
        Heard h{event->type(), event->object(), {}, {}, event->child()};
        if (event->type() == QAccessible::StateChanged)
            h.changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            h.message = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
        current->all.append(h);
    }
    static inline HeardEvents *current = nullptr;
    QAccessible::UpdateHandler previous_ = nullptr;
};

#define SKIP_UNLESS_HEARD()                                                                                            \
    do {                                                                                                               \
        const QByteArray why = HeardEvents::whyUnheard();                                                              \
        if (!why.isEmpty())                                                                                            \
            QSKIP(why.constData());                                                                                    \
    } while (false)

// Every interface below a window's, with the window's own first.
void collect(QAccessibleInterface *iface, QList<QAccessibleInterface *> &all)
{
    all.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            collect(child, all);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void labelsGoByTheirText_data();
    void labelsGoByTheirText();
    void noInternalNameAnywhere_data();
    void noInternalNameAnywhere();
    void focusHolderSaysHowTheWindowIsUsed();
    void lineFormatAsTextAttributes_data();
    void lineFormatAsTextAttributes();
    void waitingCommandIsHeard();
    void firstTabMovesNoCaret_data();
    void firstTabMovesNoCaret();
    void lineByTabIsReadOnce();
    void lineNameSaysItsFormat_data();
    void lineNameSaysItsFormat();
    void linesSayWhetherACommandWaits();
    void menuByKeyStartsOnItsFirstEntry_data();
    void menuByKeyStartsOnItsFirstEntry();
    void menuLeavesTheWindowActive_data();
    void menuLeavesTheWindowActive();
    void windowActivationIsHeard();
    void menuClosedSaysTheLine_data();
    void menuClosedSaysTheLine();
    void writeIsConfirmedUnseen_data();
    void writeIsConfirmedUnseen();
    void writeIsConfirmedOnce();
    void decorationSaysTheTitle();
    void applyingIsHeard_data();
    void applyingIsHeard();
    void editsThroughAssistiveTechnology_data();
    void editsThroughAssistiveTechnology();
};

// The one table: each control of both windows that takes the focus or shows
// a picture, with its name; on the main window the short sentence it says
// of itself, on the help window the help text that the window shows for
// the mock control named.
void AccessibilityTest::namesAndDescriptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // main window
    QTest::addColumn<QString>("explainedBy"); // help window

    // A few words each, and none said twice in a Tab round: it stays as
    // short to hear as a GTK form of the same layout. The format buttons'
    // names say the format, or what the line becomes; the first of them
    // says that a press only marks it; the lines say how a marked command
    // is applied while one waits, nothing while none does. The access key
    // is said where it matters, on Schreiben.
    const char *marks = "Merkt vor.";
    struct Row {
        const char *control, *name, *does;
    };
    const Row shared[] = {
        {"Command1", "fett", marks},
        {"Command2", "nicht fett", ""},
        {"Command3", "kursiv", ""},
        {"Command4", "nicht kursiv", ""},
        {"Command5", "unterstrichen", ""},
        {"Command6", "nicht unterstrichen", ""},
        {"Command7", "zentriert", ""},
        {"Command8", "links statt zentriert", ""},
        {"Command9", "linksbündig", ""},
        {"Command10", "Verzierung", ""},
        {"Command11", "links statt rechtsbündig", ""},
        {"Command12", "rechtsbündig", ""},
        {"Command13", "Schreiben", "Alt+C."},
        {"Command14", "Suchen", ""},
        {"Command15", "Hilfe", ""},
        {"Command16", "Ende", ""},
        {"Text1", "Dateiname", ""},
        {"Image2", "Handy (Tastenfeld)", "Bild ohne Funktion."},
    };
    const char *line = "";
    const Row mainOnly[] = {
        {"Display(0)", "Zeile 1", line}, {"Display(1)", "Zeile 2", line},
        {"Display(2)", "Zeile 3", line}, {"Display(3)", "Zeile 4", line},
        {"Display(4)", "Zeile 5", line}, {"Image1", "Handy (Oberteil)", "Bild ohne Funktion."},
    };
    const struct {
        const char *control, *name, *explainedBy;
    } helpOnly[] = {
        {"Text2", "Handy-Display", "Text2"},
        {"Image1(0)", "Info-Zeichen", "Image1(0)"},
        {"Image1(1)", "Info-Zeichen", "Image1(1)"},
        {"Image1(2)", "Handy (Oberteil)", "Image1(2)"},
    };
    for (const Row &row : shared)
        QTest::addRow("Wap %s", row.control) << "Wap" << QString::fromLatin1(row.control) << QString::fromUtf8(row.name)
                                             << QString::fromUtf8(row.does) << QString();
    for (const Row &row : mainOnly)
        QTest::addRow("Wap %s", row.control) << "Wap" << QString::fromLatin1(row.control) << QString::fromUtf8(row.name)
                                             << QString::fromUtf8(row.does) << QString();
    for (const Row &row : shared)
        QTest::addRow("Form1 %s", row.control)
            << "Form1" << QString::fromLatin1(row.control) << QString::fromUtf8(row.name) << QString()
            << QString::fromLatin1(row.control);
    for (const auto &row : helpOnly)
        QTest::addRow("Form1 %s", row.control)
            << "Form1" << QString::fromLatin1(row.control) << QString::fromUtf8(row.name) << QString()
            << QString::fromLatin1(row.explainedBy);
}

void AccessibilityTest::namesAndDescriptions()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, explainedBy);

    BothWindows w;
    QVERIFY(w.open());
    QWidget *widget = w.window(window)->findChild<QWidget *>(control, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QCOMPARE(iface->text(QAccessible::Name), name);
    const QString said = iface->text(QAccessible::Description);

    if (window == QLatin1String("Wap")) {
        QCOMPARE(said, description);
        if (description.isEmpty())
            return;
        // Short enough to hear on every focus: one sentence, no more than
        // about 150 characters, none of the help window's mouse talk.
        QVERIFY2(said.size() <= 150, qPrintable(QString::number(said.size())));
        QVERIFY(said.endsWith(QLatin1Char('.')));
        QVERIFY2(!said.chopped(1).contains(QLatin1String(". ")), "more than one sentence");
        for (const char *mouseTalk : {"Klicke", "Maus", "du ", ":-)", ":)", "*"})
            QVERIFY2(!said.contains(QLatin1String(mouseTalk)), mouseTalk);
        return;
    }
    // The help window's mock controls carry the help text that the window
    // shows for them, read off the window itself.
    const QString help = w.shownHelp(explainedBy);
    QVERIFY(!help.isEmpty());
    QCOMPARE(said, help);
}

void AccessibilityTest::labelsGoByTheirText_data()
{
    QTest::addColumn<QString>("label");
    QTest::newRow("Label1") << "Label1";
    QTest::newRow("Label2") << "Label2";
    QTest::newRow("Label3") << "Label3";
    QTest::newRow("Helps") << "Helps";
}

// A label is named by the text it shows; Helps shows one once the pointer
// has passed over a mock control.
void AccessibilityTest::labelsGoByTheirText()
{
    QFETCH(QString, label);
    BothWindows w;
    QVERIFY(w.open());
    w.shownHelp(QStringLiteral("Command16"));
    auto *l = w.form->findChild<QLabel *>(label, Qt::FindDirectChildrenOnly);
    QVERIFY(l);
    QVERIFY(!l->text().isEmpty());
    QCOMPARE(accessible(l)->text(QAccessible::Name), l->text());
}

void AccessibilityTest::noInternalNameAnywhere_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Wap") << "Wap";
    QTest::newRow("Form1") << "Form1";
}

// Through the whole tree of each window: no name, description or value is
// an object name, and everything that takes the focus or shows text has a
// name.
void AccessibilityTest::noInternalNameAnywhere()
{
    QFETCH(QString, window);
    BothWindows w;
    QVERIFY(w.open());
    w.shownHelp(QStringLiteral("Command1"));
    QWidget *top = w.window(window);

    QStringList objectNames{top->objectName()};
    const auto children = top->findChildren<QWidget *>();
    for (const QWidget *child : children)
        if (!child->objectName().isEmpty())
            objectNames.append(child->objectName());
    QVERIFY(objectNames.contains(QStringLiteral("Command13")));

    QList<QAccessibleInterface *> all;
    collect(accessible(top), all);
    QVERIFY(all.size() > 20);
    int named = 0;
    for (QAccessibleInterface *iface : all) {
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            const QString text = iface->text(t);
            QVERIFY2(!objectNames.contains(text) || text.isEmpty(),
                     qPrintable(QStringLiteral("%1 says \"%2\"").arg(iface->object()->objectName(), text)));
        }
        auto *widget = qobject_cast<QWidget *>(iface->object());
        const bool takesFocus = widget && widget->focusPolicy() != Qt::NoFocus;
        const auto *label = qobject_cast<QLabel *>(widget);
        const bool showsText = label && (!label->text().isEmpty() || !label->pixmap().isNull());
        if (takesFocus || showsText) {
            QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
            ++named;
        }
    }
    QVERIFY(named >= 20);
}

// The help window's focus holder is the one stop that nobody sees: whoever
// hears the window is told there how it is used, when it opens and each
// time Tab comes round to it. The decoration stays out of the tree.
void AccessibilityTest::focusHolderSaysHowTheWindowIsUsed()
{
    BothWindows w;
    QVERIFY(w.open());
    QWidget *holder = w.form->Command17();
    QTRY_COMPARE(QApplication::focusWidget(), holder);

    QAccessibleInterface *iface = accessible(holder);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), kKeyboardIntroduction);
    QVERIFY(iface->text(QAccessible::Name).contains(QLatin1String("Tab")));
    QVERIFY(iface->text(QAccessible::Name).contains(QLatin1String("Escape")));
    QVERIFY(iface->state().focused);
    QVERIFY(!iface->state().invisible);
    QVERIFY(accessible(w.form)->indexOfChild(iface) >= 0);

    // Tab comes round to it again, and it is heard again.
    for (int i = 0; i < 19; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), holder);
    QVERIFY(accessible(QApplication::focusWidget())->state().focused);

    QList<QAccessibleInterface *> all;
    collect(accessible(w.main.wap.get()), all);
    for (QAccessibleInterface *other : all) {
        const QString name = other->object()->objectName();
        QVERIFY2(name != QLatin1String("Shape1") && name != QLatin1String("BL"), qPrintable(name));
    }
    // Its own caption still says what the layout gives it.
    QCOMPARE(qobject_cast<QPushButton *>(holder)->text(), QStringLiteral("Command17"));
}

namespace {

// Presses Tab until the focus reaches a control, as a user counts along.
bool tabTo(QWidget *target)
{
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

// In the focused line: the menu by Shift+F10, up to its last entry, Enter.
bool applyByMenu(QWidget *line)
{
    QTest::keyClick(line, Qt::Key_F10, Qt::ShiftModifier);
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000))
        return false;
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QTest::keyClick(menu, Qt::Key_Up);
    if (!menu->activeAction() || menu->activeAction()->objectName() != QLatin1String("applyFormats"))
        return false;
    QTest::keyClick(menu, Qt::Key_Return);
    return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
}

} // namespace

void AccessibilityTest::lineFormatAsTextAttributes_data()
{
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QStringList>("attributes");
    const QStringList plain{"font-weight:400", "font-style:normal", "text-underline-style:none",
                            "text-underline-type:none", "text-align:left"};
    QTest::newRow("plain") << QList<int>{} << plain;
    QTest::newRow("bold") << QList<int>{1} << QStringList{"font-weight:700", "font-style:normal", "text-align:left"};
    QTest::newRow("italic") << QList<int>{3} << QStringList{"font-style:italic", "font-weight:400"};
    QTest::newRow("underlined") << QList<int>{5}
                                << QStringList{"text-underline-style:solid", "text-underline-type:single"};
    QTest::newRow("centred") << QList<int>{7} << QStringList{"text-align:center", "font-weight:400"};
    QTest::newRow("right") << QList<int>{12} << QStringList{"text-align:right"};
    QTest::newRow("bold, italic, underlined, centred")
        << QList<int>{1, 3, 5, 7}
        << QStringList{"font-weight:700", "font-style:italic", "text-underline-type:single", "text-align:center"};
}

// A line formatted by keys alone reports its format through the text
// interface, in one run over the whole text; and the text is whole.
void AccessibilityTest::lineFormatAsTextAttributes()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QStringList, attributes);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QVERIFY(tabTo(wap.Display(1)));
    test::type(QStringLiteral("Hallo"));
    for (int n : buttons) {
        QPushButton *b = wap.button(Button(n - 1)); // Command<n>
        QVERIFY(tabTo(b));
        QTest::keyClick(b, Qt::Key_Space);
    }
    QVERIFY(tabTo(wap.Display(1)));
    if (!buttons.isEmpty())
        QVERIFY(applyByMenu(wap.Display(1)));

    QAccessibleTextInterface *text = accessible(wap.Display(1))->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 5);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Hallo"));
    // Every place in the line, the caret's place after the end included.
    for (int offset = 0; offset <= 5; ++offset) {
        int start = -9, end = -9;
        const QStringList said = text->attributes(offset, &start, &end).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QCOMPARE(start, 0);
        QCOMPARE(end, 5);
        for (const QString &attribute : attributes)
            QVERIFY2(said.contains(attribute), qPrintable(said.join(QLatin1Char(';'))));
        // The font that shows, so that a plain line has something to say.
        const QString family = QStringLiteral("font-family:") + QFontInfo(wap.Display(1)->font()).family();
        QVERIFY2(said.contains(family), qPrintable(said.join(QLatin1Char(';'))));
        QVERIFY2(said.filter(QRegularExpression(QStringLiteral("^font-size:[0-9.]+pt$"))).size() == 1,
                 qPrintable(said.join(QLatin1Char(';'))));
    }
    int start = 0, end = 0;
    text->attributes(6, &start, &end);
    QCOMPARE(start, -1);
    QCOMPARE(end, -1);
    // The characters lie left to right along the line.
    QVERIFY(text->characterRect(0).isValid());
    QVERIFY(text->characterRect(4).left() > text->characterRect(0).left());
    QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
}

// Space on a format button: assistive technology finds the command
// waiting, as a checked box, until it has been applied, and hears each
// change as it happens, only that button's and only when it changes; the
// button looks as before.
void AccessibilityTest::waitingCommandIsHeard()
{
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QPushButton *bold = wap.button(Button::Command1);
    QPushButton *centre = wap.button(Button::Command7);
    QAccessibleInterface *iface = accessible(bold);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("fett"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    QVERIFY(tabTo(bold));
    const QImage look = bold->grab().toImage();
    HeardEvents heard;
    QTest::keyClick(bold, Qt::Key_Space);
    QVERIFY(wap.formats().isArmed(FormatCommand::BoldOn));
    QVERIFY(iface->state().checked);
    QVERIFY(!accessible(centre)->state().checked);
    QCOMPARE(heard.checkedChanges(), QStringList{"Command1"});
    QCOMPARE(bold->grab().toImage(), look);
    QVERIFY(!bold->isChecked() && !bold->isDown());

    // Pressed again it still waits, and nothing changed to be heard.
    heard.all.clear();
    QTest::keyClick(bold, Qt::Key_Space);
    QVERIFY(iface->state().checked);
    QCOMPARE(heard.checkedChanges(), QStringList{});

    QVERIFY(tabTo(wap.Display(0)));
    test::type(QStringLiteral("fett"));
    heard.all.clear();
    QVERIFY(applyByMenu(wap.Display(0)));
    QVERIFY(wap.Display(0)->font().bold());
    QVERIFY(!iface->state().checked);
    QCOMPARE(heard.checkedChanges(), QStringList{"Command1"});

    // A double-click applies and clears it as well.
    heard.all.clear();
    QTest::mouseClick(centre, Qt::LeftButton);
    QVERIFY(accessible(centre)->state().checked);
    QCOMPARE(heard.checkedChanges(), QStringList{"Command7"});
    QTest::mouseDClick(wap.Display(3), Qt::LeftButton);
    QCOMPARE(wap.Display(3)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(!accessible(centre)->state().checked);
    QCOMPARE(heard.checkedChanges(), (QStringList{"Command7", "Command7"}));
}

void AccessibilityTest::firstTabMovesNoCaret_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    for (const char *line : {"Display(1)", "Display(2)", "Display(3)", "Display(4)", "Text1"})
        QTest::newRow(line) << "Wap" << line;
    QTest::newRow("Form1 Text1") << "Form1"
                                 << "Text1";
    QTest::newRow("Form1 Text2") << "Form1"
                                 << "Text2";
}

// The first time Tab reaches a text box, its caret does not move: a caret
// that moves just before the focus arrives makes a screen reader take the
// box as focused already, and the focus then says nothing (the help
// window's empty display was silent so).
void AccessibilityTest::firstTabMovesNoCaret()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    BothWindows w;
    if (window == QLatin1String("Wap")) {
        QVERIFY(w.main.showAndActivate());
    } else {
        QVERIFY(w.open());
        // The help window opens with the focus on its focus holder.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.form->Command17()));
    }
    QWidget *top = w.window(window);
    auto *target = top->findChild<QLineEdit *>(box, Qt::FindDirectChildrenOnly);
    QVERIFY(target);
    QSignalSpy moved(target, &QLineEdit::cursorPositionChanged);
    QVERIFY(tabTo(target));
    QCOMPARE(moved.size(), 0);
}

// A line that Tab reaches keeps its text unselected, so a screen reader
// reads it once; the caret stays where it was. The path box too: a
// selection by Tab is heard before the focus, with it and on leaving.
void AccessibilityTest::lineByTabIsReadOnce()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::type(QStringLiteral("Hallo"));
    QVERIFY(tabTo(wap.Display(1)));
    QTest::keyClick(wap.Display(1), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), wap.Display(0));
    QVERIFY(!wap.Display(0)->hasSelectedText());
    QCOMPARE(wap.Display(0)->cursorPosition(), 5);
    QAccessibleTextInterface *text = accessible(wap.Display(0))->textInterface();
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Hallo"));
    // Typing goes on where the caret stands.
    test::type(QStringLiteral("!"));
    QCOMPARE(wap.Display(0)->text(), QStringLiteral("Hallo!"));

    QVERIFY(tabTo(wap.Text1()));
    QVERIFY(!wap.Text1()->text().isEmpty());
    QVERIFY(!wap.Text1()->hasSelectedText());
    QCOMPARE(accessible(wap.Text1())->textInterface()->selectionCount(), 0);
    // Ctrl+A selects it, to be typed over.
    QTest::keyClick(wap.Text1(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(wap.Text1()->selectedText(), wap.Text1()->text());
}

void AccessibilityTest::lineNameSaysItsFormat_data()
{
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QList<int>{} << "Zeile 3";
    QTest::newRow("bold") << QList<int>{1} << "Zeile 3, fett";
    QTest::newRow("bold, centred") << QList<int>{1, 7} << "Zeile 3, fett, zentriert";
    QTest::newRow("italic, underlined, right")
        << QList<int>{3, 5, 12} << "Zeile 3, kursiv, unterstrichen, rechtsbündig";
    QTest::newRow("centred, then not") << QList<int>{7, 8} << "Zeile 3";
}

// A line's name carries its format, so that it is heard with the line on
// focus and when the focus comes back from the menu; it changes with the
// format, by the menu as by a double-click.
void AccessibilityTest::lineNameSaysItsFormat()
{
    QFETCH(QList<int>, buttons);
    QFETCH(QString, name);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QVERIFY(tabTo(wap.Display(2)));
    test::type(QStringLiteral("Text"));
    for (int n : buttons) {
        QPushButton *b = wap.button(Button(n - 1)); // Command<n>
        QVERIFY(tabTo(b));
        QTest::keyClick(b, Qt::Key_Space);
    }
    QVERIFY(tabTo(wap.Display(2)));
    if (!buttons.isEmpty())
        QVERIFY(applyByMenu(wap.Display(2)));
    QTRY_COMPARE(QApplication::focusWidget(), wap.Display(2));
    QCOMPARE(accessible(wap.Display(2))->text(QAccessible::Name), name);
    QCOMPARE(accessible(wap.Display(1))->text(QAccessible::Name), QStringLiteral("Zeile 2"));

    // A double-click on another line names that one too.
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
    QTest::mouseDClick(wap.Display(0), Qt::LeftButton);
    QCOMPARE(accessible(wap.Display(0))->text(QAccessible::Name), QStringLiteral("Zeile 1, fett"));
}

// While a command waits, every line says how to apply it; once applied,
// nothing (the menu's grey entry says why it is grey).
void AccessibilityTest::linesSayWhetherACommandWaits()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    const auto described = [&](const char *text) {
        for (int i = 0; i < kLines; ++i)
            if (accessible(wap.Display(i))->text(QAccessible::Description) != QString::fromUtf8(text))
                return false;
        return true;
    };
    QVERIFY(described(""));
    // Command10 marks nothing.
    QVERIFY(tabTo(wap.button(Button::Command10)));
    QTest::keyClick(wap.button(Button::Command10), Qt::Key_Space);
    QVERIFY(described(""));
    QVERIFY(tabTo(wap.button(Button::Command6)));
    QTest::keyClick(wap.button(Button::Command6), Qt::Key_Space);
    QVERIFY(described("Umschalt+F10 wendet Vorgemerktes an."));
    QVERIFY(tabTo(wap.Display(4)));
    QVERIFY(applyByMenu(wap.Display(4)));
    QVERIFY(described(""));

    // The grey entry says why it is grey.
    QTest::keyClick(wap.Display(4), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAccessibleInterface *grey = nullptr;
    for (int i = 0; i < accessible(menu)->childCount(); ++i)
        if (accessible(menu)->child(i)->text(QAccessible::Name).startsWith(QLatin1String("Formate anwenden")))
            grey = accessible(menu)->child(i);
    QVERIFY(grey);
    QCOMPARE(grey->text(QAccessible::Name), QStringLiteral("Formate anwenden: nichts vorgemerkt"));
    QVERIFY(grey->state().disabled);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void AccessibilityTest::menuByKeyStartsOnItsFirstEntry_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The same key for xdotool. F10 goes by its key code, as a keyboard
    // sends it: by its name xdotool may take a level of the key that needs
    // Alt (Debian testing's keymap), and Shift+Alt+F10 opens nothing.
    QTest::addColumn<QString>("chord");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "shift+76";
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << "Menu";
}

namespace {

// On Wayland a menu is a grabbing popup, which the compositor grants only
// for an input event of its own (its serial). Up to Qt 6.9.0, Qt asks for
// the grab with the latest serial it has, and QTest's key does. From Qt
// 6.9.1 on, Qt refuses the popup for a key that QTest hands to the widget
// ("Failed to create grabbing popup") and closes the menu. There the key is
// pressed on the X server that the suite's weston reads its keyboard from
// (KELF_WAYLAND_X_DISPLAY), as a user would, and reaches the active window
// through the compositor. It is held down until the menu shows, as a hand
// holds it: weston grants a grab only for a press, and a release that came
// at once could be the latest input when the menu asks for its grab.
class MenuKey {
public:
    MenuKey(const QString &chord) : chord_(chord), display_(qEnvironmentVariable("KELF_WAYLAND_X_DISPLAY")) {}
    ~MenuKey()
    {
        if (down_)
            xdotool(QStringLiteral("keyup"));
    }
    bool throughCompositor() const
    {
        return test::onWayland() && !display_.isEmpty() && QLibraryInfo::version() >= QVersionNumber(6, 9, 1);
    }
    bool press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        if (!throughCompositor()) {
            QTest::keyClick(widget, key, modifiers);
            return true;
        }
        return down_ = xdotool(QStringLiteral("keydown"));
    }
    bool release() { return !std::exchange(down_, false) || xdotool(QStringLiteral("keyup")); }

private:
    bool xdotool(const QString &step) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("^Weston Compositor$"),
                 QStringLiteral("windowfocus"), QStringLiteral("--sync"), step, chord_});
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        qWarning("xdotool (Debian package xdotool) could not %s %s on weston's X server %s: %s %s", qPrintable(step),
                 qPrintable(chord_), qPrintable(display_), qPrintable(p.errorString()),
                 p.readAllStandardError().constData());
        return false;
    }

    QString chord_, display_;
    bool down_ = false;
};

} // namespace

// Opened by a key, the line's menu stands on its first entry, so that a
// screen reader hears the menu open and where it stands; the next Up is
// on "Formate anwenden", the last. Opened by the pointer, nothing is chosen.
void AccessibilityTest::menuByKeyStartsOnItsFirstEntry()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, chord);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::type(QStringLiteral("Hallo"));
    MenuKey menuKey(chord);
    QVERIFY(menuKey.press(wap.Display(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    // Held by a guard: a menu that the platform refuses closes and is gone.
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *first = nullptr;
    const auto actions = menu->actions();
    for (QAction *a : actions)
        if (a->isEnabled() && !a->isSeparator()) {
            first = a;
            break;
        }
    QVERIFY(first);
    QTRY_VERIFY2(menu && menu->activeAction() == first, menu ? "another entry is chosen" : "the menu closed by itself");
    QVERIFY(menuKey.release());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QContextMenuEvent byPointer(QContextMenuEvent::Mouse, QPoint(5, 5), wap.Display(0)->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(wap.Display(0), &byPointer);
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QCoreApplication::processEvents();
    QVERIFY2(menu, "the menu closed by itself");
    QCOMPARE(menu->activeAction(), nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void AccessibilityTest::menuLeavesTheWindowActive_data() { menuByKeyStartsOnItsFirstEntry_data(); }

// The line's menu takes the keyboard focus from the window and gives it
// back; the window stays the active one throughout, and a screen reader
// hears of no activation of it (Orca would leave the menu's entry for the
// window and say "KELF Rahmen.").
void AccessibilityTest::menuLeavesTheWindowActive()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, chord);
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    HeardEvents heard;
    MenuKey menuKey(chord);
    QVERIFY(menuKey.press(wap.Display(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
    QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menuKey.release());
    const bool focusLent =
        QTest::qWaitFor([&menu] { return menu && QGuiApplication::focusWindow() == menu->windowHandle(); }, 3000);
    QVERIFY2(menu, "the menu closed by itself");
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    if (!focusLent)
        QSKIP("the platform gives the menu no keyboard focus of its own");
    QVERIFY2(QTest::qWaitFor([&wap] { return QGuiApplication::focusWindow() == wap.windowHandle(); }, 5000),
             "the focus did not come back to the window");
    QVERIFY(wap.isActiveWindow());
    int activations = 0;
    for (const HeardEvents::Heard &h : heard.of(QAccessible::StateChanged))
        if (h.object == &wap && h.changed.active)
            ++activations;
    QCOMPARE(activations, 0);
}

void AccessibilityTest::menuClosedSaysTheLine_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("chord");
    QTest::addColumn<bool>("beside");
    // The line's text; an empty line, with an empty clipboard and nothing
    // armed, greys every entry of its menu.
    QTest::addColumn<QString>("text");
    QTest::newRow("Shift+F10, Escape") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "shift+76" << false << "Hallo";
    QTest::newRow("Menu key, Escape") << int(Qt::Key_Menu) << int(Qt::NoModifier) << "Menu" << false << "Hallo";
    QTest::newRow("Shift+F10, a click beside")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "shift+76" << true << "Hallo";
    QTest::newRow("empty line, Shift+F10, Escape")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "shift+76" << false << QString();
}

// The line's menu opened by a key is heard on an entry, a grey one where
// all are grey (a menu on none said nothing at all). Closed without an
// entry chosen it leaves a screen reader on the menu's entry, which is
// gone: the focus back on the line is heard, as a GTK entry's is (Orca
// said nothing at all after Escape).
void AccessibilityTest::menuClosedSaysTheLine()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, chord);
    QFETCH(bool, beside);
    QFETCH(QString, text);
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    if (!text.isEmpty())
        test::type(text);
    HeardEvents heard;
    MenuKey menuKey(chord);
    QPointer<QMenu> menu;
    const auto anyEnabled = [&menu] {
        const auto actions = menu->actions();
        return std::any_of(actions.begin(), actions.end(),
                           [](QAction *a) { return a->isEnabled() && !a->isSeparator(); });
    };
    // The clipboard is the display's: a test running beside may fill it
    // between clearing and opening, which enables "Einfügen". Then again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QGuiApplication::clipboard()->clear();
        QVERIFY(menuKey.press(wap.Display(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
        QVERIFY(
            QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menuKey.release());
        if (!text.isEmpty() || !menu || !anyEnabled())
            break;
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    if (text.isEmpty() && menu && anyEnabled())
        QSKIP("the clipboard stays full: another program beside the test keeps it");
    QTRY_VERIFY2(menu && menu->activeAction(), menu ? "no entry is chosen" : "the menu closed by itself");
    // The menu is heard on its entry: the focus has left the line.
    const auto lastFocus = [&heard]() -> QObject * {
        const QList<HeardEvents::Heard> focus = heard.of(QAccessible::Focus);
        return focus.isEmpty() ? nullptr : focus.last().object;
    };
    QTRY_VERIFY(lastFocus() == menu.data());
    QAccessibleInterface *entry = accessible(menu)->child(heard.of(QAccessible::Focus).last().child);
    QVERIFY2(entry && entry->state().focused, "the focus heard is on no entry of the menu");
    if (text.isEmpty()) {
        // Heard as grey, and grey it stays: neither Enter nor the access key
        // F chooses it.
        QVERIFY(entry->state().disabled);
        QSignalSpy chosen(menu.data(), &QMenu::triggered);
        QTest::keyClick(menu, Qt::Key_Return);
        QTest::keyClick(menu, Qt::Key_F);
        QCoreApplication::processEvents();
        QVERIFY2(menu && menu->isVisible(), "the menu closed on a grey entry");
        QCOMPARE(chosen.count(), 0);
    }
    if (beside)
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-20, menu->height() / 2));
    else
        QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), wap.Display(0));
    QTRY_VERIFY2(lastFocus() == wap.Display(0), "the line is not heard again");
    QCOMPARE(accessible(wap.Display(0))->text(QAccessible::Name), QStringLiteral("Zeile 1"));
}

// Coming back from another window is an activation, and is heard as one:
// holding the popup's focus moves back must not hold back this one.
void AccessibilityTest::windowActivationIsHeard()
{
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QWidget other;
    other.setWindowTitle(QStringLiteral("anderes Fenster"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY2(QTest::qWaitFor([&other] { return other.isActiveWindow(); }, 5000),
             "the other window did not become active");
    HeardEvents heard;
    wap.activateWindow();
    if (!QTest::qWaitFor([&wap] { return wap.isActiveWindow(); }, 5000)) {
        // Wayland leaves the activation to the compositor, which gives it
        // to no program that merely asks.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            QSKIP("the compositor does not activate a window on the program's request");
        QFAIL("the window did not become active again");
    }
    const auto activated = [&heard, &wap] {
        for (const HeardEvents::Heard &h : heard.of(QAccessible::StateChanged))
            if (h.object == &wap && h.changed.active)
                return true;
        return false;
    };
    QVERIFY2(QTest::qWaitFor(activated, 5000), "the window's activation was not heard");
}

void AccessibilityTest::writeIsConfirmedUnseen_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

// A page written is said to assistive technology, "Seite geschrieben:" and
// the path, through the line BL that never shows, as a notification; the
// screen shows nothing new. Nothing is said when nothing was written.
void AccessibilityTest::writeIsConfirmedUnseen()
{
    QFETCH(bool, yes);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::type(QStringLiteral("Hallo"));
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("seite.wml")));
    wap.Text1()->setText(path);
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    QAccessibleInterface *before = accessible(wap.BL());
    QCOMPARE(before->role(), QAccessible::NoRole);
    w.dialogs.answers = {yes};
    QVERIFY(tabTo(wap.button(Button::Command13)));
    QTest::keyClick(wap.button(Button::Command13), Qt::Key_Space);
    QCOMPARE(QFile::exists(path), yes);
    const auto confirmed = [&] { return accessible(wap.BL())->role() == QAccessible::Notification; };
    if (yes) {
        QTRY_VERIFY(confirmed());
        QCOMPARE(accessible(wap.BL())->text(QAccessible::Name), QStringLiteral("Seite geschrieben: ") + path);
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!confirmed());
    }
    // Unseen: BL stays out of the window's list and invisible, under
    // Command1; no window opened; the focus stays where it was.
    QAccessibleInterface *bl = accessible(wap.BL());
    QVERIFY(bl->state().invisible);
    QCOMPARE(accessible(&wap)->indexOfChild(bl), -1);
    QVERIFY(wap.button(Button::Command1)->geometry().contains(wap.BL()->geometry()));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows.size());
    QCOMPARE(QApplication::focusWidget(), wap.button(Button::Command13));
}

// The confirmation is said once: not again when the window is active again
// (after the help window, say).
void AccessibilityTest::writeIsConfirmedOnce()
{
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::type(QStringLiteral("Hallo"));
    QTemporaryDir dir;
    const QString path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("seite.wml")));
    wap.Text1()->setText(path);
    HeardEvents heard;
    w.dialogs.answers = {true};
    QVERIFY(tabTo(wap.button(Button::Command13)));
    QTest::keyClick(wap.button(Button::Command13), Qt::Key_Space);
    QVERIFY(QFile::exists(path));
    const QStringList once{QStringLiteral("Seite geschrieben: ") + path};
    QTRY_COMPARE(heard.confirmations(wap.BL()), once);

    for (int round = 0; round < 2; ++round) {
        QTest::keyClick(wap.button(Button::Command13), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(wap.help().window());
        QPointer<Form1> form = wap.help().window();
        form->activateWindow();
        QVERIFY(test::waitForActive(form));
        QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(form.isNull());
        // Where no window manager gives the focus back, the user clicks.
        if (!test::waitForActive(&wap))
            wap.activateWindow();
        QVERIFY(test::waitForActive(&wap));
        QCoreApplication::processEvents();
        QCOMPARE(heard.confirmations(wap.BL()), once);
    }
}

// The decoration's click changes only the window's title: that is said.
void AccessibilityTest::decorationSaysTheTitle()
{
    SKIP_UNLESS_HEARD();
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    HeardEvents heard;
    QVERIFY(tabTo(wap.button(Button::Command10)));
    QTest::keyClick(wap.button(Button::Command10), Qt::Key_Space);
    QCOMPARE(wap.windowTitle(), QStringLiteral("!?"));
    QTRY_COMPARE(heard.confirmations(wap.BL()), QStringList{QStringLiteral("Titel: !?")});
}

void AccessibilityTest::applyingIsHeard_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("menu, arrows and Enter") << "Enter";
    QTest::newRow("menu, access key F") << "F";
    QTest::newRow("double-click") << "double-click";
}

// However a waiting format is applied, the focus is on the line afterwards
// and the line is heard with its new name.
void AccessibilityTest::applyingIsHeard()
{
    SKIP_UNLESS_HEARD();
    QFETCH(QString, way);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    test::type(QStringLiteral("Hallo"));
    QVERIFY(tabTo(wap.button(Button::Command1)));
    QTest::keyClick(wap.button(Button::Command1), Qt::Key_Space);
    QVERIFY(tabTo(wap.Display(0)));
    HeardEvents heard;
    if (way == QLatin1String("double-click")) {
        QTest::mouseDClick(wap.Display(0), Qt::LeftButton);
    } else {
        QTest::keyClick(wap.Display(0), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(
            QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (way == QLatin1String("F")) {
            QTest::keyClick(menu, Qt::Key_F);
        } else {
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QVERIFY(wap.Display(0)->font().bold());
    QTRY_COMPARE(QApplication::focusWidget(), wap.Display(0));
    QCOMPARE(accessible(wap.Display(0))->text(QAccessible::Name), QStringLiteral("Zeile 1, fett"));
    // Heard: the focus on the line once the menu has gone; after a
    // double-click, where the line has the focus already, its new name
    // said as a message.
    const auto onLine = [&](QAccessible::Event type) {
        for (const HeardEvents::Heard &h : heard.of(type))
            if (h.object == wap.Display(0))
                return true;
        return false;
    };
    if (way == QLatin1String("double-click"))
        QTRY_COMPARE(heard.confirmations(wap.BL()), QStringList{QStringLiteral("Zeile 1, fett")});
    else
        QTRY_VERIFY(onLine(QAccessible::Focus));
}

void AccessibilityTest::editsThroughAssistiveTechnology_data()
{
    QTest::addColumn<QString>("edit"); // replace, delete, insert, set
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("replace the start") << "replace" << 0 << 1 << "W"
                                       << "Wallo";
    QTest::newRow("replace the middle") << "replace" << 1 << 4 << "ei"
                                        << "Heio";
    QTest::newRow("replace the end") << "replace" << 3 << 5 << "m!"
                                     << "Halm!";
    QTest::newRow("replace nothing") << "replace" << 2 << 2 << "-"
                                     << "Ha-llo";
    QTest::newRow("replace all") << "replace" << 0 << 5 << "Tag"
                                 << "Tag";
    QTest::newRow("replace beyond the limit") << "replace" << 5 << 5 << " du da, Welt"
                                              << "Hallo du d";
    QTest::newRow("delete the middle") << "delete" << 1 << 3 << ""
                                       << "Hlo";
    QTest::newRow("delete the end") << "delete" << 4 << 5 << ""
                                    << "Hall";
    QTest::newRow("insert") << "insert" << 2 << 2 << "xx"
                            << "Haxxllo";
    QTest::newRow("set the value") << "set" << 0 << 0 << "Neu"
                                   << "Neu";
}

// A screen reader or an input tool edits a line through the editable-text
// interface: exactly the characters it names change, within the line's
// limit, and the user sees the line so.
void AccessibilityTest::editsThroughAssistiveTechnology()
{
    QFETCH(QString, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, result);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QVERIFY(tabTo(wap.Display(1)));
    test::type(QStringLiteral("Hallo"));
    QAccessibleInterface *iface = accessible(wap.Display(1));
    QAccessibleEditableTextInterface *editable = iface->editableTextInterface();
    QVERIFY(editable);
    if (edit == QLatin1String("replace"))
        editable->replaceText(start, end, text);
    else if (edit == QLatin1String("delete"))
        editable->deleteText(start, end);
    else if (edit == QLatin1String("insert"))
        editable->insertText(start, text);
    else
        iface->setText(QAccessible::Value, text);
    QCOMPARE(wap.Display(1)->text(), result);
    QCOMPARE(iface->text(QAccessible::Value), result);
    QCOMPARE(iface->textInterface()->characterCount(), int(result.size()));
    // The other lines stay as they were.
    QCOMPARE(wap.Display(0)->text(), QString());
    QCOMPARE(wap.Display(2)->text(), QString());
}

KELF_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
