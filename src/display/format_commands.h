// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <array>

namespace kelf {

class PhonePage;

// The twelve pending format commands, in the order of their flags.
enum class FormatCommand {
    BoldOn, BoldOff, ItalicOn, ItalicOff, UnderlineOn, UnderlineOff,
    CenterOn, CenterOff, LeftOn, LeftOff, RightOn, RightOff,
};
constexpr int kFormatCommands = 12;

struct PendingFlags {
    bool PendingBoldOn = false;
    bool PendingBoldOff = false;
    bool PendingItalicOn = false;
    bool PendingItalicOff = false;
    bool PendingUnderlineOn = false;
    bool PendingUnderlineOff = false;
    bool PendingCenterOn = false;
    bool PendingCenterOff = false;
    bool PendingLeftOn = false;
    bool PendingLeftOff = false;
    bool PendingRightOn = false;
    bool PendingRightOff = false;

    bool &operator[](FormatCommand command);
    bool operator[](FormatCommand command) const;
    bool anyArmed() const;
};

// A format button arms a command; a double-click on a line applies every
// armed command to that whole line. While anything is armed the line under
// the pointer shows red.
class FormatCommands {
public:
    explicit FormatCommands(PhonePage &page) : page_(page) {}

    void arm(FormatCommand command) { flags[command] = true; }
    void lineDoubleClicked(int index);
    void mouseOverLine(int index);
    void mouseOverSurface();

    PendingFlags flags;

private:
    void resetColours();

    PhonePage &page_;
};

} // namespace kelf
