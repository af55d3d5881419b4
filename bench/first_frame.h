// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

// Calls then() once the watched window has painted its first frame and the
// frame has gone to the screen.
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget *window, std::function<void()> then) : then_(std::move(then)) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool seen_ = false;
};

inline void reportFrameAndQuit()
{
    std::puts("painted");
    std::fflush(stdout);
    QCoreApplication::quit();
}
