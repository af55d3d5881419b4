// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "helpwindow/form1.h"

#include <QPointer>

namespace kelf {

// The help button: one modeless help window with no owner. Pressing again
// shows the open one unchanged; once closed, the next press makes a new one.
class HelpLauncher {
public:
    HelpLauncher();
    HelpLauncher(const HelpLauncher &) = delete;
    HelpLauncher &operator=(const HelpLauncher &) = delete;
    ~HelpLauncher();

    // Opens the window, or shows the open one. A new window keeps its fixed
    // place where it lies wholly on a screen; else it moves just enough to
    // lie inside the available area of the screen that from (the main
    // window) is on: a large scale or a small screen would leave part of it
    // off screen.
    void open(const QWidget *from = nullptr);
    Form1 *window() const { return window_; }

private:
    QPointer<Form1> window_;
};

} // namespace kelf
