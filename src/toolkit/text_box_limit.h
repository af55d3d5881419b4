// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace kelf {

// A text box limited to a number of UTF-16 units, the unit of the box's own
// maximum length, whose limit takes characters whole: a character of two
// units that does not fit is refused as a key at a full box is refused, and
// of a paste the box keeps the whole characters that fit, as one undoable
// edit like any other paste. The box never holds half a character, however
// its text was set.
QLineEdit *limitedTextBox(const QString &text, int units, QWidget *parent);

} // namespace kelf
