// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QColor>

#include <array>

class QLineEdit;
class QObject;

namespace kelf {

// The five display lines. The page has no storage of its own: every
// attribute is read from and written to the line controls themselves.
class PhonePage {
public:
    static constexpr int kLines = kelf::kLines;
    static constexpr int kLineLimit = kelf::kLineLimit;

    explicit PhonePage(const std::array<QLineEdit *, kLines> &lines) : lines_(lines) {}

    QLineEdit *line(int i) const { return lines_[size_t(i)]; }
    int indexOf(const QObject *object) const; // -1 when not a line

    LineFormat format(int i) const;
    Page snapshot() const;
    // The line's text and formats, set through the same setters as a format
    // command uses.
    void setFormat(int i, const LineFormat &format);

    void setBold(int i, bool on);
    void setItalic(int i, bool on);
    void setUnderline(int i, bool on);
    Alignment alignment(int i) const;
    void setAlignment(int i, Alignment alignment);

    QColor background(int i) const;
    void setBackground(int i, const QColor &colour);

    // The window background colour that the lines return to.
    static QColor windowBackground();
    static QColor highlight() { return QColor(255, 0, 0); }

private:
    std::array<QLineEdit *, kLines> lines_;
};

} // namespace kelf
