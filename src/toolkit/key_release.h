// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QKeyEvent;

namespace kelf {

// Holds back the press of the keys it is given on a window or widget and
// hands it on once the key is let go. A key that closes what it goes to
// closes it as it goes down, before a screen reader that watches the keys
// beside the program has looked at it: the screen reader then finds the
// window gone. Its release comes only after the screen reader has had the
// press. Should the release never come (the key let go elsewhere), the
// press is handed on after a second. Held down, a key repeats; it acts
// once; other keys it holds are passed over while one is held. Lives as
// long as what it watches.
class ActsOnRelease : public QObject {
public:
    ActsOnRelease(QObject *watched, std::function<bool(int key)> holds);
    ~ActsOnRelease() override;

    // Hands on a held press now.
    void act();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *watched_;
    std::function<bool(int key)> holds_;
    std::unique_ptr<QKeyEvent> held_;
    QTimer deadline_;
    bool replaying_ = false;
};

} // namespace kelf
