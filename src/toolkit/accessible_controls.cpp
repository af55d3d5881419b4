// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/accessible_controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>

namespace kelf {

namespace {

constexpr char kReportsFormat[] = "kelfReportsTextFormat";
constexpr char kPressed[] = "kelfPressedForAssistiveTechnology";

// A line box as Qt presents it, but with the attributes of its text.
class FormattedTextBox : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleEditableTextInterface {
public:
    explicit FormattedTextBox(QLineEdit *box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit *box() const { return static_cast<QLineEdit *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->echoMode() == QLineEdit::Normal ? box()->text() : QString();
        QString s = QAccessibleWidget::text(t);
        if (s.isEmpty() && t == QAccessible::Description)
            s = box()->placeholderText();
        return s;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        replaceText(0, characterCount(), text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.readOnly = box()->isReadOnly();
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        s.selectableText = true;
        return s;
    }

    // The whole text is one run: the box has one font and one alignment.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        const int length = characterCount();
        if (offset < 0 || offset > length) {
            *startOffset = *endOffset = -1;
            return QString();
        }
        *startOffset = 0;
        *endOffset = length;
        const QFont font = box()->font();
        const Qt::Alignment a = QStyle::visualAlignment(box()->layoutDirection(), box()->alignment());
        const char *align = (a & Qt::AlignHCenter) ? "center" : (a & Qt::AlignRight) ? "right" : "left";
        // The family and size that show, as GTK reports them: a screen
        // reader asked for the format of a plain line has them to say.
        const QFontInfo shown(font);
        QString family = shown.family();
        family.remove(QLatin1Char(';')).remove(QLatin1Char(':'));
        return QStringLiteral("font-family:%1;font-size:%2pt;font-weight:%3;font-style:%4;"
                              "text-underline-style:%5;text-underline-type:%6;text-align:%7;")
            .arg(family, QString::number(shown.pointSizeF(), 'g', 4))
            .arg(font.bold() ? 700 : 400)
            .arg(QLatin1String(font.italic() ? "italic" : "normal"), QLatin1String(font.underline() ? "solid" : "none"),
                 QLatin1String(font.underline() ? "single" : "none"), QLatin1String(align));
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !box()->hasSelectedText())
            return;
        *startOffset = box()->selectionStart();
        *endOffset = *startOffset + int(box()->selectedText().size());
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            box()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset)
            return QString();
        return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(at(offset), type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return QAccessibleTextInterface::textAfterOffset(at(offset), type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        return QAccessibleTextInterface::textAtOffset(at(offset), type, startOffset, endOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Value).size()); }

    // The line never scrolls its ten characters, so a character lies where
    // the caret's place plus the width of the text between them says.
    QRect characterRect(int offset) const override
    {
        const QString all = text(QAccessible::Value);
        if (offset < 0 || offset >= all.size())
            return QRect();
        const QFontMetrics fm(box()->font());
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretAt = box()->cursorPosition();
        const int x =
            caret.center().x() - fm.horizontalAdvance(all.left(caretAt)) + fm.horizontalAdvance(all.left(offset));
        const QRect r(x, caret.center().y() - fm.height() / 2, fm.horizontalAdvance(all.mid(offset, 1)), fm.height());
        return QRect(box()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return box()->cursorPositionAt(box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        box()->setCursorPosition(endIndex);
        box()->setCursorPosition(startIndex);
    }

    // Edits go through the box's own editing, so that its length limit and
    // its check for whole characters hold as for typing.
    void deleteText(int startOffset, int endOffset) override
    {
        box()->setSelection(startOffset, endOffset - startOffset);
        box()->del();
    }
    void insertText(int offset, const QString &text) override
    {
        box()->setCursorPosition(offset);
        box()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        box()->setSelection(startOffset, endOffset - startOffset);
        box()->insert(text);
    }

private:
    // -2 stands for the caret.
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

QString withoutMnemonic(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1); // "&&" keeps the second "&"
    return text;
}

// A push button that stays down for assistive technology while what it
// started waits. Screen readers speak that state for toggle buttons and
// check boxes only, and Qt has no toggle button role: it is a check box,
// checked while it waits.
class PressableButton : public QAccessibleWidget {
public:
    explicit PressableButton(QAbstractButton *button) : QAccessibleWidget(button, QAccessible::CheckBox)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return button()->accessibleName().isEmpty() ? withoutMnemonic(button()->text())
                                                        : button()->accessibleName();
        case QAccessible::Accelerator:
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool pressed = button()->property(kPressed).toBool();
        s.pressed = button()->isDown();
        s.checkable = true;
        s.checked = pressed;
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        const QString key = text(QAccessible::Accelerator);
        return actionName == pressAction() && !key.isEmpty() ? QStringList{key} : QStringList{};
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QLineEdit") && object->property(kReportsFormat).toBool())
        return new FormattedTextBox(static_cast<QLineEdit *>(object));
    if (auto *button = qobject_cast<QAbstractButton *>(object); button && button->property(kPressed).isValid())
        return new PressableButton(button);
    return nullptr;
}

// Puts our interface in the place of one that Qt made before the object was
// marked.
template <typename Ours>
void takeOver(QObject *object)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(object)) {
        if (dynamic_cast<Ours *>(old))
            return;
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}

} // namespace

void reportTextFormat(QLineEdit *box)
{
    box->setProperty(kReportsFormat, true);
    takeOver<FormattedTextBox>(box);
    // A new box reports its caret's first move, even from nowhere to where
    // it stands. Were that the selection that Tab makes, the screen reader
    // would hear the caret before the focus, take the box as focused, and
    // then find nothing new to say when the focus arrives. Setting a length
    // limit settles the caret as well; this does it for every box.
    box->setCursorPosition(box->cursorPosition());
}

namespace {

// Lets a box take the focus by Tab as it takes it by a click: its text
// stays unselected.
class UnselectedOnTab : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        QFocusEvent unselecting(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(watched, &unselecting);
        return true;
    }
};

} // namespace

void readOnceOnFocus(QLineEdit *box) { box->installEventFilter(new UnselectedOnTab(box)); }

void setPressedForAssistiveTechnology(QAbstractButton *button, bool pressed)
{
    const QVariant before = button->property(kPressed);
    button->setProperty(kPressed, pressed);
    takeOver<PressableButton>(button);
    if (before.isValid() && before.toBool() == pressed)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(button, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace kelf
