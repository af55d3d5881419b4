// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/startup.h"

#include "app/german.h"

#include <QApplication>

namespace kelf {

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnd = false;
    int paths = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && argument.startsWith(QLatin1Char('-')))
            return {false, {}};
        if (++paths > 1)
            return {false, {}};
        line.page = argument;
    }
    return line;
}

std::unique_ptr<Program> startProgram(QApplication &app, const QString &page)
{
    installGermanInterface(app);
    auto program = std::make_unique<Program>();
    program->wap.show();
    program->wap.activateWindow();
    if (!page.isEmpty())
        program->wap.openPage(page);
    return program;
}

} // namespace kelf
