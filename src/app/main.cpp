#include "app/german.h"
#include "app/wap.h"
#include "toolkit/dialogs.h"

#include <QApplication>
#include <QLineEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    kelf::installGermanInterface(app);

    kelf::QtDialogs dialogs;
    kelf::Wap wap(dialogs);
    wap.show();
    wap.activateWindow();
    return app.exec();
}
