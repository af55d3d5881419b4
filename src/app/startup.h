// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "faces/texts.h"
#include "mainwindow/wap.h"
#include "toolkit/dialogs.h"

#include <QStringList>

#include <memory>

class QApplication;

namespace kelf {

// The running program: Qt's boxes and the main window.
struct Program {
    QtDialogs dialogs{kApplicationTitle};
    Wap wap{dialogs};
};

// What the command line asks for, once Qt has taken its own options: at
// most one page to open. Any other option, or a second path, is a mistake.
struct CommandLine {
    bool valid = true;
    QString page; // empty: start with an empty page
};
CommandLine parseCommandLine(const QStringList &arguments);

// Printed on stderr for a mistaken command line; the program then ends
// with kUsageExitCode.
inline const QString kUsage = QStringLiteral("Aufruf: kelf [DATEI]");
constexpr int kUsageExitCode = 2;

// Start-up: the German interface, then the main window, shown and active
// with the caret in the first display line, and the page from the command
// line opened in it.
std::unique_ptr<Program> startProgram(QApplication &app, const QString &page = QString());

} // namespace kelf
