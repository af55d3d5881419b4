// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/help_launcher.h"

#include "helpwindow/form1.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace kelf {

namespace {

// The window manager's frame around from, as a guess for a window that is
// not shown yet and so has no frame of its own.
QMargins frameOf(const QWidget *from)
{
    if (!from || !from->isVisible())
        return {};
    const QRect inner = from->geometry(), outer = from->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void placeOnScreen(QWidget *window, const QWidget *from)
{
    const QMargins frame = frameOf(from);
    const QRect outer = window->geometry().marginsAdded(frame);
    if (const QScreen *here = QGuiApplication::screenAt(outer.center());
        here && here->availableGeometry().contains(outer))
        return;
    const QScreen *screen = from && from->screen() ? from->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Larger than the area: its top left corner stays on screen.
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window->setGeometry(QRect(QPoint(left + frame.left(), top + frame.top()), window->size()));
}

} // namespace

HelpLauncher::HelpLauncher() = default;

// The help window has no owner: it outlives the main window's close box.
// It goes when the program ends, with the main window.
HelpLauncher::~HelpLauncher() { delete window_; }

void HelpLauncher::open(const QWidget *from)
{
    if (!window_) {
        window_ = new Form1;
        window_->setAttribute(Qt::WA_DeleteOnClose);
        placeOnScreen(window_, from);
        window_->show();
        window_->activateWindow();
        window_->focusStart();
        return;
    }
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace kelf
