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
// - pages of the program's earlier version: KELF's line structure with the
//   text raw in Windows-1252, taken only when every line has that structure;
// - other well-formed WML 1.1 decks that KELF can show completely: one card
//   of at most five paragraphs of text, each at most ten characters long,
//   formatted bold, italic or underlined as a whole and aligned left, center
//   or right.
PageReading readPage(const QByteArray &bytes);

// Windows-1252 text as Unicode. The five bytes the code page leaves unused
// become the control characters of the same number, as Windows maps them.
QString fromWindows1252(const QByteArray &bytes);

} // namespace kelf
