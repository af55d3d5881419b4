// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

#include <array>

namespace kelf {

// The phone page: five display lines of at most ten characters each.
constexpr int kLines = 5;
constexpr int kLineLimit = 10;

// Alignment values of a display line.
enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

// One display line as a value: its text and how it is formatted.
struct LineFormat {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int alignment = AlignLeft;

    friend bool operator==(const LineFormat &a, const LineFormat &b)
    {
        return a.text == b.text && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.alignment == b.alignment;
    }
    friend bool operator!=(const LineFormat &a, const LineFormat &b) { return !(a == b); }
};

using Page = std::array<LineFormat, kLines>;

} // namespace kelf
