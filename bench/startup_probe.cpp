// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// KELF's own start-up, which opens the help window once the main window has
// painted its first frame, as a user pressing Hilfe at once would. It runs
// until it is ended.
#include "app/startup.h"

#include <QApplication>
#include <QTimer>

namespace {

// Opens the help window after the main window's first paint.
class HelpAfterFirstFrame : public QObject {
public:
    explicit HelpAfterFirstFrame(kelf::Wap &wap) : wap_(wap) { wap.installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            wap_.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { wap_.help().open(&wap_); });
        }
        return false;
    }

private:
    kelf::Wap &wap_;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto program = kelf::startProgram(app);
    HelpAfterFirstFrame help(program->wap);
    return app.exec();
}
