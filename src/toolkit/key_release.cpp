// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/key_release.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace kelf {

// Delays chosen key presses until their release. The filter keeps a copy of the first press and
// swallows it, and act() later sends that copy to the watched object, on the matching release, on
// the one-second timeout or when called directly.
ActsOnRelease::ActsOnRelease(QObject *watched, std::function<bool(int key)> holds)
    : QObject(watched), watched_(watched), holds_(std::move(holds))
{
    deadline_.setSingleShot(true);
    deadline_.setInterval(1000);
    connect(&deadline_, &QTimer::timeout, this, &ActsOnRelease::act);
    watched->installEventFilter(this);
}

ActsOnRelease::~ActsOnRelease() = default;

bool ActsOnRelease::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (replaying_ || watched != watched_ || (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress) {
        if (!holds_(key->key()) || (!held_ && key->isAutoRepeat()))
            return false;
        if (!held_) {
            // The event belongs to its sender and may be gone after this call, so a copy is kept.
            held_.reset(key->clone());
            deadline_.start();
        }
        return true;
    }
    // Auto-repeat can send releases while the key is still down; only the real one counts.
    if (held_ && !key->isAutoRepeat() && key->key() == held_->key())
        act();
    return false;
}

void ActsOnRelease::act()
{
    deadline_.stop();
    if (!held_)
        return;
    // Emptied before sending, so a nested act() finds nothing to send twice.
    const std::unique_ptr<QKeyEvent> press = std::move(held_);
    // Closed meanwhile by other means, it takes the key no more.
    const auto *widget = qobject_cast<QWidget *>(watched_);
    const auto *window = qobject_cast<QWindow *>(watched_);
    if ((widget && !widget->isVisible()) || (window && !window->isVisible()))
        return;
    // The sent press passes through this filter again, which would otherwise hold it anew.
    replaying_ = true;
    QCoreApplication::sendEvent(watched_, press.get());
    replaying_ = false;
}

} // namespace kelf
