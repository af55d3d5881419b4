// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "wml/page_reader.h"

#include <QByteArray>

namespace kelf {

// What a paragraph's blanks mean.
enum class Blanks {
    AsWritten,    // KELF's own page: every blank is the user's
    AsPhoneShows, // any other deck: the ends trimmed, runs folded into one blank
};

struct DeckReading {
    PageReading reading;
    // Refused only for a "$" that starts no variable: WML does not allow
    // it, but the earlier version wrote it so.
    bool singleDollarOnly = false;
};

// Reads a WML 1.1 deck in one pass over the bytes, whatever they hold: the
// page, or the first thing that KELF cannot show (or that is not XML).
DeckReading readDeck(const QByteArray &bytes, Blanks blanks);

} // namespace kelf
