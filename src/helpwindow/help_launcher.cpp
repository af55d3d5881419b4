// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/help_launcher.h"

#include "helpwindow/form1.h"

namespace kelf {

HelpLauncher::HelpLauncher() = default;

// The help window has no owner: it outlives the main window's close box.
// It goes when the program ends, with the main window.
HelpLauncher::~HelpLauncher() { delete window_; }

void HelpLauncher::open()
{
    if (!window_) {
        window_ = new Form1;
        window_->setAttribute(Qt::WA_DeleteOnClose);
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
