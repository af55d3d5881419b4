// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/console.h"
#include "app/startup.h"
#include "toolkit/scheme_style.h"

#include <QApplication>

namespace {

// Prints text and a line end.
int print(kelf::Channel channel, const QString &text, int status)
{
    kelf::writeLine(channel, text);
    return status;
}

} // namespace

// Help, version and mistakes are answered from the arguments alone; only a start goes on to the
// display check, the application and its event loop, whose result becomes the exit status.
int main(int argc, char *argv[])
{
    // Decided before Qt starts: these need no display, and without one Qt
    // would abort.
    const QStringList arguments = kelf::programArguments(argc, argv);
    const kelf::CommandLine line = kelf::parseCommandLine(arguments);
    switch (line.action) {
    case kelf::CommandLine::Action::Help:
        return print(kelf::Channel::Output, kelf::commandLineHelp(), 0);
    case kelf::CommandLine::Action::Version:
        return print(kelf::Channel::Output, kelf::versionText(), 0);
    case kelf::CommandLine::Action::Mistake:
        return print(kelf::Channel::Error, kelf::mistakeText(line), kelf::kUsageExitCode);
    case kelf::CommandLine::Action::Start:
        break;
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Finds only that no display is named; one that is named but does not answer ends the program
    // inside makeApplication, with the same exit code.
    if (const auto missing = kelf::missingDisplay(arguments, environment))
        return print(kelf::Channel::Error, *missing, kelf::kNoDisplayExitCode);

    kelf::identifyProgram();
    // QApplication takes its own options out of argc and argv, so namedStyle below reads the list
    // copied before.
    const std::unique_ptr<QApplication> application = kelf::makeApplication(argc, argv, arguments, environment);
    QApplication &app = *application;
    kelf::drawDarkSchemesReadably(kelf::namedStyle(arguments, environment));
    QApplication::setApplicationVersion(QStringLiteral(KELF_VERSION));
    // Declared after application and so destroyed before it, as widgets must be.
    const auto program = kelf::startProgram(app, line.page);
    return app.exec();
}
