// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QAbstractButton;
class QLineEdit;

namespace kelf {

// A text box whose format assistive technology can read: its font's
// weight, slant and underline and its alignment, as attributes of one run
// over its whole text (the names that screen readers take: font-weight,
// font-style, text-underline-style and -type, text-align). Qt's own
// interface reports runs of no width, from which a screen reader rebuilds
// the line without its last character. Call before the box has text.
void reportTextFormat(QLineEdit *box);

// A box that Tab reaches keeps its text unselected, as after a click. A
// screen reader then reads the text once, as the box's text, not once more
// as a selection (the box is short; a user selects with Shift and the
// arrows, or Ctrl+A, as anywhere).
void readOnceOnFocus(QLineEdit *box);

// Reports a button as pressed, or no longer pressed, to assistive
// technology and announces the change; the button looks as before. It is
// presented as a check box, checked while pressed: the one role whose state
// screen readers speak that Qt can report.
void setPressedForAssistiveTechnology(QAbstractButton *button, bool pressed);

} // namespace kelf
