#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto program = kelf::startProgram(app);
    return app.exec();
}
