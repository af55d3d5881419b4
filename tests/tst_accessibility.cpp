// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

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

    const char *armAndApply = ": Leertaste merkt den Befehl vor, dann in der Zeile Umschalt+F10, Formate anwenden.";
    struct Row {
        const char *control, *name, *does, *keys;
    };
    const Row shared[] = {
        {"Command1", "fett", "Macht eine Zeile fett", armAndApply},
        {"Command2", "nicht fett", "Nimmt einer Zeile den Fettdruck", armAndApply},
        {"Command3", "kursiv", "Macht eine Zeile kursiv", armAndApply},
        {"Command4", "nicht kursiv", "Hebt die Kursivschrift einer Zeile auf", armAndApply},
        {"Command5", "unterstrichen", "Unterstreicht eine Zeile", armAndApply},
        {"Command6", "nicht unterstrichen", "Hebt die Unterstreichung einer Zeile auf", armAndApply},
        {"Command7", "zentriert", "Zentriert eine Zeile", armAndApply},
        {"Command8", "zentriert, durchgestrichen", "Richtet eine Zeile wieder linksbündig aus", armAndApply},
        {"Command9", "linksbündig", "Richtet eine Zeile linksbündig aus", armAndApply},
        {"Command10", "linksbündig, durchgestrichen",
         "Nur Verzierung, ohne Wirkung auf die Seite; die Leertaste ändert bloß den Fenstertitel.", ""},
        {"Command11", "rechtsbündig, durchgestrichen", "Richtet eine Zeile wieder linksbündig aus", armAndApply},
        {"Command12", "rechtsbündig", "Richtet eine Zeile rechtsbündig aus", armAndApply},
        {"Command13", "Schreiben",
         "Schreibt die Seite nach einer Rückfrage in die Datei, die unter Dateiname steht; Tastenkürzel Alt+C.", ""},
        {"Command14", "Suchen...",
         "Öffnet einen Dateidialog, in dem sich die Ausgabedatei wählen lässt; Tastenkürzel Alt+S.", ""},
        {"Command15", "Hilfe",
         "Öffnet das Hilfefenster, das jedes Teil erklärt; Tastenkürzel Alt+H, Escape schließt es wieder.", ""},
        {"Command16", "Ende", "Beendet KELF nach einer Rückfrage; Tastenkürzel Alt+E.", ""},
        {"Text1", "Dateiname",
         "Pfad der WML-Datei, in die die Seite geschrieben wird; Alt+S wählt sie in einem Dateidialog.", ""},
        {"Image2", "Handy (Tastenfeld)", "Bild des Tastenfelds unter dem Display, ohne Funktion.", ""},
    };
    const char *line = "Eine Zeile der Seite mit höchstens zehn Zeichen; Umschalt+F10 und Formate anwenden geben ihr "
                       "die vorgemerkten Formate.";
    const Row mainOnly[] = {
        {"Display(0)", "Zeile 1", line, ""}, {"Display(1)", "Zeile 2", line, ""}, {"Display(2)", "Zeile 3", line, ""},
        {"Display(3)", "Zeile 4", line, ""}, {"Display(4)", "Zeile 5", line, ""},
        {"Image1", "Handy (Oberteil)", "Bild des Handys über dem Display, ohne Funktion.", ""},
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
        QTest::addRow("Wap %s", row.control) << "Wap" << QString::fromLatin1(row.control)
                                             << QString::fromUtf8(row.name)
                                             << QString::fromUtf8(row.does) + QString::fromUtf8(row.keys) << QString();
    for (const Row &row : mainOnly)
        QTest::addRow("Wap %s", row.control) << "Wap" << QString::fromLatin1(row.control)
                                             << QString::fromUtf8(row.name) << QString::fromUtf8(row.does) << QString();
    for (const Row &row : shared)
        QTest::addRow("Form1 %s", row.control) << "Form1" << QString::fromLatin1(row.control)
                                               << QString::fromUtf8(row.name) << QString()
                                               << QString::fromLatin1(row.control);
    for (const auto &row : helpOnly)
        QTest::addRow("Form1 %s", row.control) << "Form1" << QString::fromLatin1(row.control)
                                               << QString::fromUtf8(row.name) << QString()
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

    if (!description.isEmpty()) {
        // Short enough to hear on every focus: one sentence, no more than
        // about 150 characters, none of the help window's mouse talk.
        QCOMPARE(said, description);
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
// waiting, as a checked box, until it has been applied; the button looks as
// before. (That the change is announced, Qt shows only to a listening
// screen reader: the Orca check hears it.)
void AccessibilityTest::waitingCommandIsHeard()
{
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
    QTest::keyClick(bold, Qt::Key_Space);
    QVERIFY(wap.formats().isArmed(FormatCommand::BoldOn));
    QVERIFY(iface->state().checked);
    QVERIFY(!accessible(centre)->state().checked);
    QCOMPARE(bold->grab().toImage(), look);
    QVERIFY(!bold->isChecked() && !bold->isDown());

    // Pressed again it still waits.
    QTest::keyClick(bold, Qt::Key_Space);
    QVERIFY(iface->state().checked);

    QVERIFY(tabTo(wap.Display(0)));
    test::type(QStringLiteral("fett"));
    QVERIFY(applyByMenu(wap.Display(0)));
    QVERIFY(wap.Display(0)->font().bold());
    QVERIFY(!iface->state().checked);

    // A double-click clears it as well.
    QTest::mouseClick(centre, Qt::LeftButton);
    QVERIFY(accessible(centre)->state().checked);
    QTest::mouseDClick(wap.Display(3), Qt::LeftButton);
    QVERIFY(!accessible(centre)->state().checked);
}

KELF_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
