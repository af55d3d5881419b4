// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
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
    void focusHolderIsHidden();
};

// The one table: each control of both windows that takes the focus or shows
// a picture, with its name and the help window's mock control whose help
// text is its description.
void AccessibilityTest::namesAndDescriptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("explainedBy");

    struct Row {
        const char *control, *name, *explainedBy;
    };
    const Row shared[] = {
        {"Command1", "fett", "Command1"},
        {"Command2", "nicht fett", "Command2"},
        {"Command3", "kursiv", "Command3"},
        {"Command4", "nicht kursiv", "Command4"},
        {"Command5", "unterstrichen", "Command5"},
        {"Command6", "nicht unterstrichen", "Command6"},
        {"Command7", "zentriert", "Command7"},
        {"Command8", "zentriert, durchgestrichen", "Command8"},
        {"Command9", "linksbündig", "Command9"},
        {"Command10", "linksbündig, durchgestrichen", "Command10"},
        {"Command11", "rechtsbündig, durchgestrichen", "Command11"},
        {"Command12", "rechtsbündig", "Command12"},
        {"Command13", "Schreiben", "Command13"},
        {"Command14", "Suchen...", "Command14"},
        {"Command15", "Hilfe", "Command15"},
        {"Command16", "Ende", "Command16"},
        {"Text1", "Dateiname", "Text1"},
        {"Image2", "Handy (Tastenfeld)", "Image2"},
    };
    const Row mainOnly[] = {
        {"Display(0)", "Zeile 1", "Text2"}, {"Display(1)", "Zeile 2", "Text2"}, {"Display(2)", "Zeile 3", "Text2"},
        {"Display(3)", "Zeile 4", "Text2"}, {"Display(4)", "Zeile 5", "Text2"},
        {"Image1", "Handy (Oberteil)", "Image1(2)"},
    };
    const Row helpOnly[] = {
        {"Text2", "Handy-Display", "Text2"},
        {"Image1(0)", "Info-Zeichen", "Image1(0)"},
        {"Image1(1)", "Info-Zeichen", "Image1(1)"},
        {"Image1(2)", "Handy (Oberteil)", "Image1(2)"},
    };
    auto add = [](const char *window, const Row &row) {
        QTest::addRow("%s %s", window, row.control)
            << QString::fromLatin1(window) << QString::fromLatin1(row.control) << QString::fromUtf8(row.name)
            << QString::fromLatin1(row.explainedBy);
    };
    for (const Row &row : shared)
        add("Wap", row);
    for (const Row &row : mainOnly)
        add("Wap", row);
    for (const Row &row : shared)
        add("Form1", row);
    for (const Row &row : helpOnly)
        add("Form1", row);
}

void AccessibilityTest::namesAndDescriptions()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, explainedBy);

    BothWindows w;
    QVERIFY(w.open());
    QWidget *widget = w.window(window)->findChild<QWidget *>(control, Qt::FindDirectChildrenOnly);
    QVERIFY(widget);
    QAccessibleInterface *iface = accessible(widget);
    QCOMPARE(iface->text(QAccessible::Name), name);

    // The description is what the help window shows for the control, read
    // off the help window itself.
    const QString help = w.shownHelp(explainedBy);
    QVERIFY(!help.isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), help);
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

void AccessibilityTest::focusHolderIsHidden()
{
    BothWindows w;
    QVERIFY(w.open());
    QWidget *holder = w.form->Command17();
    QTRY_COMPARE(QApplication::focusWidget(), holder);

    QAccessibleInterface *iface = accessible(holder);
    QCOMPARE(iface->role(), QAccessible::NoRole);
    QVERIFY(iface->state().invisible);
    QCOMPARE(iface->text(QAccessible::Name), QString());
    QCOMPARE(iface->text(QAccessible::Description), QString());

    // The window does not list it among its children, nor the main
    // window's frame around the lines or its short line.
    QList<QAccessibleInterface *> all;
    collect(accessible(w.form), all);
    collect(accessible(w.main.wap.get()), all);
    for (QAccessibleInterface *other : all) {
        const QString name = other->object()->objectName();
        QVERIFY2(name != QLatin1String("Command17") && name != QLatin1String("Shape1") &&
                     name != QLatin1String("BL"),
                 qPrintable(name));
    }
    // Its own caption still says what the layout gives it.
    QCOMPARE(qobject_cast<QPushButton *>(holder)->text(), QStringLiteral("Command17"));
}

KELF_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
