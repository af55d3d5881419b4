// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

namespace {

// Prints text and a line end.
int print(std::FILE *stream, const QString &text, int status)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Decided before Qt starts: these need no display, and without one Qt
    // would abort.
    const QStringList arguments = kelf::programArguments(argc, argv);
    kelf::CommandLine line = kelf::parseCommandLine(arguments);
    switch (line.action) {
    case kelf::CommandLine::Action::Help:
        return print(stdout, kelf::commandLineHelp(), 0);
    case kelf::CommandLine::Action::Version:
        return print(stdout, kelf::versionText(), 0);
    case kelf::CommandLine::Action::Mistake:
        return print(stderr, kelf::mistakeText(line), kelf::kUsageExitCode);
    case kelf::CommandLine::Action::Start:
        break;
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const auto missing = kelf::missingDisplay(arguments, environment))
        return print(stderr, *missing, kelf::kNoDisplayExitCode);

    kelf::identifyProgram();
    const std::unique_ptr<QApplication> application = kelf::makeApplication(argc, argv, arguments, environment);
    QApplication &app = *application;
    QApplication::setApplicationVersion(QStringLiteral(KELF_VERSION));
#ifdef Q_OS_WIN
    // There the bytes of argv are in the ANSI code page; Qt has the command
    // line in full.
    line = kelf::parseCommandLine(QCoreApplication::arguments());
#endif
    const auto program = kelf::startProgram(app, line.page);
    return app.exec();
}
