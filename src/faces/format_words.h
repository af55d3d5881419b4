// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QString>

namespace kelf {

// The German words for a line's formats, as the format buttons, a line's
// name and its menu say them: written once, so that a button and a line
// cannot speak of a format differently. A format turned off is the word
// after "nicht " ("nicht fett", "nicht zentriert").
QString boldWord(bool on);
QString italicWord(bool on);
QString underlineWord(bool on);
QString germanAlignmentWord(Alignment alignment);
QString notWord(const QString &word);

} // namespace kelf
