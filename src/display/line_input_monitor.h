// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace kelf {

class Dialogs;
class PhonePage;

inline const QString kPageFull = QStringLiteral("Sorry, Seite voll!");

// Runs after every change of a display line's text: counts the line and,
// once it is full, hands the caret to the next line; a full last line is
// reported as a full page.
class LineInputMonitor {
public:
    LineInputMonitor(PhonePage &page, Dialogs &dialogs, QWidget *boxParent)
        : page_(page), dialogs_(dialogs), boxParent_(boxParent)
    {
    }

    void lineChanged(int index);

    // Counts the characters of text into LineLength, in the unit of the
    // lines' own length limit.
    void GetLength(const QString &text);

    std::int16_t LineLength = 0;

private:
    PhonePage &page_;
    Dialogs &dialogs_;
    QWidget *boxParent_;
};

} // namespace kelf
