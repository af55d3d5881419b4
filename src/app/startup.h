// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "app/wap.h"
#include "faces/texts.h"
#include "toolkit/dialogs.h"

#include <memory>

class QApplication;

namespace kelf {

// The running program: Qt's boxes and the main window.
struct Program {
    QtDialogs dialogs{kApplicationTitle};
    Wap wap{dialogs};
};

// Start-up: the German interface, then the main window, shown and active
// with the caret in the first display line.
std::unique_ptr<Program> startProgram(QApplication &app);

} // namespace kelf
