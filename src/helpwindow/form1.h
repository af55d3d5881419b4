// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QHash>
#include <QWidget>

class QLabel;

namespace kelf {

// The help window: a mock-up of the main window whose controls explain
// themselves in the label Helps when the pointer moves over them. The mock
// controls do nothing else.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    QWidget *control(const QString &name) const { return controls_.value(name); }
    QLabel *Helps() const;
    void focusStart();

    // The help text of a mock control, empty for one without.
    static QString helpText(const QString &controlName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QString, QWidget *> controls_;
};

} // namespace kelf
