// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"
#include "toolkit/form.h"

#include <array>
#include <optional>

namespace kelf {

// The sixteen buttons that both windows show, each by its objectName. The
// code reaches a button only through this enum, so a misspelt button does
// not compile; everything else about a button is its row (buttonRow).
enum class Button {
    Command1,
    Command2,
    Command3,
    Command4,
    Command5,
    Command6,
    Command7,
    Command8,
    Command9,
    Command10,
    Command11,
    Command12,
    Command13,
    Command14,
    Command15,
    Command16,
};
constexpr int kButtons = 16;

// The twelve format buttons and the four command buttons, by number.
constexpr std::array<Button, 12> kFormatButtons{
    Button::Command1, Button::Command2, Button::Command3, Button::Command4,  Button::Command5,  Button::Command6,
    Button::Command7, Button::Command8, Button::Command9, Button::Command10, Button::Command11, Button::Command12,
};
constexpr std::array<Button, 4> kCommandButtons{Button::Command13, Button::Command14, Button::Command15,
                                                Button::Command16};
// All sixteen, in the order of the enum.
constexpr std::array<Button, kButtons> kAllButtons = [] {
    std::array<Button, kButtons> all{};
    for (int i = 0; i < kButtons; ++i)
        all[size_t(i)] = Button(i);
    return all;
}();

// The two windows show the same controls and describe them differently:
// the main window in a few words, for whoever hears it on every focus; the
// help window at length, for the mouse, with its help texts.
enum class Window { Wap, Form1 };

// Everything about one button, for both windows.
struct ButtonRow {
    QString objectName;
    QString caption;                   // empty on a picture button
    PictureFunction picture = nullptr; // none on a button with a caption
    std::optional<FontSpec> font;      // none: the window's font
    bool underlinedByLoad = false;     // the main window's load step underlines it; the help window's stays plain
    QString accessibleName;            // empty: Qt names it by its caption, which says what it does
    QString description;               // what the main window's button says of itself
    QString helpText;                  // what the help window shows for its mock, and says of it
    std::optional<FormatCommand> arms; // what a click on the main window's button arms
};
const ButtonRow &buttonRow(Button button);
inline QString objectName(Button button) { return buttonRow(button).objectName; }

// The main window's controls besides the buttons that the help window has
// a mock of: the display lines (the mock Text2), the path box and the two
// halves of the phone.
enum class Part { Display, Text1, Image1, Image2 };

struct PartRow {
    QString accessibleName; // on the main window; a line's number fills in its %1
    QString mockName;       // the help window's mock
    QString description;    // what the main window's control says of itself
    QString whileWaiting;   // the lines: what they say instead while a command waits
    QString helpText;       // what the help window shows for its mock, and says of it
};
const PartRow &partRow(Part part);

// A window's buttons, reached by their enum.
class WindowButtons {
public:
    QPushButton *operator[](Button button) const { return buttons_[size_t(button)]; }

    // The twelve format buttons, laid out as the same grid in both windows:
    // two columns beside the phone, the grid's top left corner at (left,
    // top) in twips. The windows differ only in where the grid sits and in
    // the keyboard order: CommandN takes the tab index
    // firstTabIndex + tabStep * (N - 1).
    void addFormatButtonGrid(FormBuilder &form, Window window, int left, int top, int firstTabIndex, int tabStep);
    // One of the four command buttons, in the size both windows give them.
    void addCommandButton(FormBuilder &form, Window window, Button button, int left, int top, int tabIndex);

private:
    std::array<QPushButton *, kButtons> buttons_{};
};

// The faces of the phone pictures that both windows show, described as
// the window describes them.
ControlSpec phoneTopImage(Window window, const QString &name, int left, int top);
ControlSpec phoneBottomImage(Window window, const QString &name, int left, int top);
// The help window's two information signs, which explain the phone too.
ControlSpec infoSignImage(const QString &name, int left, int top);

} // namespace kelf
