// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "faces/texts.h"
#include "mainwindow/wap.h"
#include "toolkit/dialogs.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>

class QApplication;

namespace kelf {

// The running program: Qt's boxes and the main window.
struct Program {
    QtDialogs dialogs{kApplicationTitle};
    Wap wap{dialogs};
};

// What the command line asks for. It is read before Qt starts, so that
// --help, --version and a mistake are answered without a display; Qt's own
// options (-platform, -style and the like) are passed over. Besides them it
// takes at most one page to open; any other option, or a second path, is a
// mistake.
struct CommandLine {
    enum class Action { Start, Help, Version, Mistake };
    Action action = Action::Start;
    QString page;    // empty: start with an empty page
    QString mistake; // for Mistake: what was wrong, as mistakeText says it
};
CommandLine parseCommandLine(const QStringList &arguments);

// The program's arguments as the file system spells their names: a name
// that is not UTF-8 keeps its bytes (decodeFileName), so that it names its
// own file, not one with U+FFFD in its place. On Windows: the command line's
// own UTF-16, whatever argv holds.
QStringList programArguments(int argc, char *argv[]);

// The usage line, which --help prints first.
inline const QString kUsage = QStringLiteral("Aufruf: kelf [DATEI]");

// Printed on stderr for a mistaken command line, as GNU programs say it:
// the first thing that was wrong, with the argument quoted and its control
// characters visible, and where help is. The program then ends with
// kUsageExitCode.
QString mistakeText(const CommandLine &line);
inline const QString kMoreHelp = QStringLiteral("„kelf --help“ zeigt mehr.");
constexpr int kUsageExitCode = 2;

// What --help prints on stdout: the usage line, what KELF does and what
// the file may be, and the options; without the last line end.
QString commandLineHelp();
// What --version prints: the program's name and version.
QString versionText();

// Where Qt would need a window system and none is named (no DISPLAY, no
// WAYLAND_DISPLAY), the German line that says so; nothing where a display
// is there or the platform needs none (offscreen, minimal, vnc, eglfs ...).
std::optional<QString> missingDisplay(const QStringList &arguments, const QProcessEnvironment &environment);
constexpr int kNoDisplayExitCode = 1;

// Where a display is named but Qt can open none of those it tries (a server
// that is gone, a socket nobody serves, no Qt Wayland platform), the German
// line that names each of them and why; nothing where Qt would try no
// window system of these. waylandPlatform: whether Qt's Wayland platform is
// installed.
std::optional<QString> unansweredDisplay(const QStringList &arguments, const QProcessEnvironment &environment,
                                         bool waylandPlatform);
// Whether Qt finds its Wayland platform, in the folders where Qt looks for
// platforms.
bool hasWaylandPlatform(const QProcessEnvironment &environment);

// Makes the application. Where Qt can open no display, it would print
// English lines and abort; here it prints the line of unansweredDisplay on
// stderr instead and ends the program with kNoDisplayExitCode. Qt's
// messages while the application is made are held back until it stands,
// then given on.
std::unique_ptr<QApplication> makeApplication(int &argc, char *argv[], const QStringList &arguments,
                                              const QProcessEnvironment &environment);

// The style the user named for Qt: -style NAME or -style=NAME, else the
// variable QT_STYLE_OVERRIDE; empty where none is named.
QString namedStyle(const QStringList &arguments, const QProcessEnvironment &environment);

// Names the program as its desktop entry does: the window's class on X
// (the entry's StartupWMClass) and its application id on Wayland (the
// entry's name), so that docks show the window under KELF's icon.
void identifyProgram();
inline const QString kProgramName = QStringLiteral("kelf");
inline const QString kDesktopEntryName = QStringLiteral("org.example.kelf");

// Start-up: the German interface, then the main window, shown and active
// with the caret in the first display line, and the page from the command
// line opened in it.
std::unique_ptr<Program> startProgram(QApplication &app, const QString &page = QString());

} // namespace kelf
