// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// KELF's own start-up, ended at its first painted frame. With "help" it
// also opens the help window and ends at that window's first frame.
#include "app/startup.h"
#include "first_frame.h"

#include <QApplication>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool withHelp = argc > 1 && std::strcmp(argv[1], "help") == 0;
    const auto program = kelf::startProgram(app);
    std::unique_ptr<FirstFrame> helpFrame;
    FirstFrame mainFrame(&program->wap, [&] {
        if (!withHelp)
            return reportFrameAndQuit();
        program->wap.help().open(&program->wap);
        helpFrame = std::make_unique<FirstFrame>(program->wap.help().window(), reportFrameAndQuit);
    });
    return app.exec();
}
