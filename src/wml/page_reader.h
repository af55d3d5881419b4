// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelf {

// A page read from a file's bytes, or the first thing in them that KELF
// cannot show. A page opens whole or not at all: nothing is cut or dropped.
struct PageReading {
    std::optional<Page> page;
    QString reason; // a German sentence, when there is no page
};

// The page document's twin. Reads
// - every page KELF writes, back to exactly the page that was written;
// - other well-formed WML 1.1 decks that KELF can show completely, as a
//   phone shows them: one card of at most five paragraphs of text, each at
//   most ten characters long once its blanks are folded, formatted bold,
//   italic or underlined as a whole and aligned left, center or right;
// - pages of the program's earlier version, which wrote KELF's lines with
//   the text raw: taken as such only where the file is not well-formed XML,
//   or where a "$" that starts no variable is all that keeps it from WML.
PageReading readPage(const QByteArray &bytes);

} // namespace kelf
