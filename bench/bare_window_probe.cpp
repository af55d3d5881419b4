// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The floor that Qt itself sets: an empty window of the main window's size.
// With "text" the window also shows one line of text, which makes Qt load
// its fonts, as every window with a caption on a control must.
#include "first_frame.h"

#include <QApplication>
#include <QLabel>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(164, 298);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0)
        new QLabel(QStringLiteral("KELF"), &window);
    FirstFrame frame(&window, reportFrameAndQuit);
    window.show();
    return app.exec();
}
