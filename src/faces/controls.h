// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "toolkit/form.h"

#include <array>
#include <vector>

namespace kelf {

// The sixteen buttons that both windows show, each by its objectName. The
// code reaches a button only through this enum, so a misspelt button does
// not compile; the names themselves live once, in the face table.
enum class Button {
    Command1, Command2, Command3, Command4, Command5, Command6,
    Command7, Command8, Command9, Command10, Command11, Command12,
    Command13, Command14, Command15, Command16,
};
constexpr int kButtons = 16;

// The twelve format buttons and the four command buttons, by number.
constexpr std::array<Button, 12> kFormatButtons{
    Button::Command1, Button::Command2, Button::Command3,  Button::Command4,  Button::Command5,  Button::Command6,
    Button::Command7, Button::Command8, Button::Command9, Button::Command10, Button::Command11, Button::Command12,
};
constexpr std::array<Button, 4> kCommandButtons{Button::Command13, Button::Command14, Button::Command15,
                                                Button::Command16};

QString objectName(Button button);

// A window's buttons, reached by their enum.
class WindowButtons {
public:
    QPushButton *operator[](Button button) const { return buttons_[size_t(button)]; }

    // The twelve format buttons, laid out as the same grid in both windows:
    // two columns beside the phone, the grid's top left corner at (left,
    // top) in twips. The windows differ only in where the grid sits and in
    // the keyboard order: CommandN takes the tab index
    // firstTabIndex + tabStep * (N - 1).
    void addFormatButtonGrid(FormBuilder &form, int left, int top, int firstTabIndex, int tabStep);
    // One of the four command buttons, in the size both windows give them.
    void addCommandButton(FormBuilder &form, Button button, int left, int top, int tabIndex);

private:
    std::array<QPushButton *, kButtons> buttons_{};
};

// A picture of either window; its description is the phone's help text.
ControlSpec pictureSpec(const QString &name, int left, int top, int width, int height, PictureFunction picture,
                       const QString &accessibleName);
// The faces of the phone pictures that both windows show.
ControlSpec phoneTopImage(const QString &name, int left, int top);
ControlSpec phoneBottomImage(const QString &name, int left, int top);

} // namespace kelf
