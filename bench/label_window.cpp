// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The anchor of KELF's start-up and memory: a Qt window of the main
// window's size with one label, which makes Qt load a font, as every window
// with text must. With "two", also a second window with a label, of the
// help window's size. It runs until it is ended.
#include <QApplication>
#include <QLabel>

#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(164, 298);
    new QLabel(QStringLiteral("KELF"), &window);
    window.show();
    std::unique_ptr<QWidget> second;
    if (argc > 1 && std::strcmp(argv[1], "two") == 0) {
        second = std::make_unique<QWidget>();
        second->resize(457, 412);
        second->move(200, 0);
        new QLabel(QStringLiteral("Hilfe"), second.get());
        second->show();
    }
    return app.exec();
}
