// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QLineEdit;

namespace kelf {

// Limits a text box to a number of UTF-16 units, the unit of the box's own
// maximum length, and makes the limit take characters whole: a character of
// two units that does not fit is refused as a key at a full box is refused,
// and of a paste the box keeps the whole characters that fit. The box never
// holds half a character.
void limitTextBox(QLineEdit *box, int units);

} // namespace kelf
