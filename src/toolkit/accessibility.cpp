// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QPointer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace kelf {

namespace {

constexpr char kHidden[] = "kelfHiddenFromAssistiveTechnology";
constexpr char kHidesChildren[] = "kelfHidesChildrenFromAssistiveTechnology";

bool isHidden(const QObject *object) { return object && object->property(kHidden).toBool(); }

class HiddenControl : public QAccessibleWidget {
public:
    explicit HiddenControl(QWidget *w) : QAccessibleWidget(w, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        s.focused = false;
        return s;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

class TextStop : public QAccessibleWidget {
public:
    TextStop(QWidget *w, const QString &text) : QAccessibleWidget(w, QAccessible::StaticText), text_(text) {}
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    // Nothing to press: the control's own action does nothing.
    QStringList actionNames() const override { return {}; }

private:
    QString text_;
};

// A hidden control that says one message when shown to assistive
// technology: screen readers speak a notification that appears, though it
// takes no focus.
class StatusMessage : public HiddenControl {
public:
    StatusMessage(QWidget *w, const QString &text) : HiddenControl(w), text_(text) {}
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }

private:
    QString text_;
};

// A window or container whose list of children leaves the hidden ones out.
class FilteringContainer : public QAccessibleWidget {
public:
    FilteringContainer(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(shown().indexOf(const_cast<QAccessibleInterface *>(child))) : -1;
    }

private:
    QList<QAccessibleInterface *> shown() const
    {
        QList<QAccessibleInterface *> children;
        const int all = QAccessibleWidget::childCount();
        for (int i = 0; i < all; ++i) {
            QAccessibleInterface *c = QAccessibleWidget::child(i);
            if (c && !isHidden(c->object()))
                children.append(c);
        }
        return children;
    }
};

// The window system moves the keyboard focus from a window to its popup and
// back; Qt's window passes each move on to assistive technology as a change
// of its active state and reports the state it has then: active, as it
// was. The moves that only lend the focus to a popup are held back from the
// window, which does nothing else with them. Which moves come, and in what
// order, differs between Qt versions and with the window system's own
// focus events around a popup's grab, so what decides is the state: a
// window that stays the active one while a popup has the focus, and one
// that gets the focus while it is still the active window, or back from
// the popup it lent it to, has not changed.
//
// The move back was all that told a screen reader the menu had gone (Orca
// said the window's name); held back, it leaves Orca on the menu's entry,
// which is gone, and silent. A menu closed without an entry chosen (Escape,
// a click beside it) therefore says that the focus is on the control it
// went back to, as a GTK entry's menu does; Qt 6.4 and 6.8 report nothing
// of their own there. An entry chosen says what follows itself, as it may
// open a window or change the control.
class PopupFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide) {
            watchMenu(watched, type);
            return false;
        }
        if ((type != QEvent::FocusIn && type != QEvent::FocusOut) || !event->spontaneous() || !watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        if (window->type() == Qt::Popup) {
            // The focus leaving the popup for no window of ours: the
            // program lost it, and the window's next focus is news again.
            if (type == QEvent::FocusOut && !QGuiApplication::focusWindow())
                lent_ = nullptr;
            return false;
        }
        const bool active = isActiveWindow(window);
        if (type == QEvent::FocusOut) {
            if (active && toPopup(static_cast<QFocusEvent *>(event))) {
                lent_ = window;
                return true;
            }
            if (window == lent_)
                lent_ = nullptr;
            return false;
        }
        const bool back = active || window == lent_;
        if (window == lent_)
            lent_ = nullptr;
        return back;
    }

private:
    void watchMenu(QObject *watched, QEvent::Type type)
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || !menu->isWindow())
            return;
        if (type == QEvent::Show) {
            // A submenu shows while its menu is open, and belongs to it.
            if (!QApplication::activePopupWidget())
                chosen_ = false;
            connect(menu, &QMenu::triggered, this, &PopupFocusFilter::entryChosen, Qt::UniqueConnection);
            return;
        }
        // Whether an entry was chosen is known only after the menu has
        // gone: it hides before it triggers the entry.
        QMetaObject::invokeMethod(this, &PopupFocusFilter::menuClosed, Qt::QueuedConnection);
    }
    void entryChosen() { chosen_ = true; }
    void menuClosed()
    {
        if (QApplication::activePopupWidget() || std::exchange(chosen_, true))
            return;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !focus->isActiveWindow())
            return;
        QAccessibleEvent event(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    static bool isActiveWindow(const QWindow *window)
    {
        const QWidget *active = QApplication::activeWindow();
        return active && active->windowHandle() == window;
    }

    // Whether the focus goes to a popup, or leaves while one is open.
    static bool toPopup(const QFocusEvent *event)
    {
        const QWindow *next = QGuiApplication::focusWindow();
        return event->reason() == Qt::PopupFocusReason || (next && next->type() == Qt::Popup) ||
               QApplication::activePopupWidget();
    }

    QPointer<QWindow> lent_;
    bool chosen_ = true;
};

// Puts an interface of ours in the place of the one Qt made or would make
// for the object.
void replaceInterface(QAccessibleInterface *iface)
{
    if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(iface->object()))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessible::registerAccessibleInterface(iface);
}

} // namespace

void presentAsText(QWidget *widget, const QString &text) { replaceInterface(new TextStop(widget, text)); }

void announce(QWidget *carrier, const QString &message)
{
    // The carrier, hidden from the tree and from the screen, holds the last
    // message as a notification.
    hideFromAssistiveTechnology(carrier);
    replaceInterface(new StatusMessage(carrier, message));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 hands an announcement to the screen reader as it is, from the
    // control that has the focus.
    if (QLibraryInfo::version() >= QVersionNumber(6, 8)) {
        QWidget *focus = carrier->window()->focusWidget();
        QAccessibleAnnouncementEvent event(focus ? focus : carrier->window(), message);
        QAccessible::updateAccessibility(&event);
        return;
    }
#endif
    // Before, the notification shows itself, and screen readers say it.
    QAccessibleEvent shown(carrier, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void sayFocus(QWidget *widget)
{
    widget->setFocus(Qt::PopupFocusReason);
    if (!widget->hasFocus())
        return;
    QAccessibleEvent focus(widget, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void keepPopupFocusFromAssistiveTechnology()
{
    static QPointer<PopupFocusFilter> filter;
    if (filter || !qApp)
        return;
    filter = new PopupFocusFilter(qApp);
    qApp->installEventFilter(filter);
}

void hideFromAssistiveTechnology(QWidget *widget)
{
    if (isHidden(widget))
        return;
    widget->setProperty(kHidden, true);
    replaceInterface(new HiddenControl(widget));
    // Only a plain window or container gets a list of its own; anything
    // more special keeps Qt's interface and lists the hidden control.
    QWidget *parent = widget->parentWidget();
    if (parent && !parent->property(kHidesChildren).toBool() &&
        parent->metaObject()->superClass() == &QWidget::staticMetaObject) {
        parent->setProperty(kHidesChildren, true);
        replaceInterface(
            new FilteringContainer(parent, parent->isWindow() ? QAccessible::Window : QAccessible::Client));
    }
}

} // namespace kelf
