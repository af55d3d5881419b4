// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <bitset>
#include <functional>

namespace kelf {

class PhonePage;

// A format button arms a command; a double-click on a line applies every
// armed command to that whole line and clears it. While anything is armed
// the line under the pointer shows red.
class FormatCommands {
public:
    explicit FormatCommands(PhonePage &page) : page_(page) {}

    void arm(FormatCommand command);
    bool isArmed(FormatCommand command) const { return armed_.test(size_t(command)); }
    bool anyArmed() const { return armed_.any(); }

    void lineDoubleClicked(int index);
    void mouseOverLine(int index);
    void mouseOverSurface();

    // What a line would become if the armed commands were applied to it now.
    LineFormat preview(const LineFormat &line) const;

    // Runs after a command is armed or the armed ones are applied.
    std::function<void()> changed;

private:
    void resetColours();

    PhonePage &page_;
    std::bitset<kFormatCommands> armed_;
};

} // namespace kelf
