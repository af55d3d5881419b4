// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

#include <array>

namespace kelf {

// The phone page: five display lines of at most ten characters each.
constexpr int kLines = 5;
constexpr int kLineLimit = 10;

// How a display line aligns its text.
enum class Alignment { Left, Center, Right };

// One display line as a value: its text and how it is formatted.
struct LineFormat {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Alignment alignment = Alignment::Left;

    friend bool operator==(const LineFormat &a, const LineFormat &b)
    {
        return a.text == b.text && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.alignment == b.alignment;
    }
    friend bool operator!=(const LineFormat &a, const LineFormat &b) { return !(a == b); }
};

using Page = std::array<LineFormat, kLines>;

// The twelve format commands that the buttons arm, each a change of a
// line's format (display/format_commands.h applies them).
enum class FormatCommand {
    BoldOn,
    BoldOff,
    ItalicOn,
    ItalicOff,
    UnderlineOn,
    UnderlineOff,
    CenterOn,
    CenterOff,
    LeftOn,
    LeftOff,
    RightOn,
    RightOff,
};
constexpr int kFormatCommands = 12;

} // namespace kelf
