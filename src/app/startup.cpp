// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/startup.h"

#include "app/german.h"

#include <QApplication>

namespace kelf {

std::unique_ptr<Program> startProgram(QApplication &app)
{
    installGermanInterface(app);
    auto program = std::make_unique<Program>();
    program->wap.show();
    program->wap.activateWindow();
    return program;
}

} // namespace kelf
