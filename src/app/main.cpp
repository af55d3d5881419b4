// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/startup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Qt takes its own options (-platform, -style and the like) out first.
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(KELF_VERSION));
    const kelf::CommandLine line = kelf::parseCommandLine(QCoreApplication::arguments());
    if (!line.valid) {
        std::fprintf(stderr, "%s\n", kelf::kUsage.toLocal8Bit().constData());
        return kelf::kUsageExitCode;
    }
    const auto program = kelf::startProgram(app, line.page);
    return app.exec();
}
