// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/page_reader.h"

#include "wml/deck_reader.h"
#include "wml/earlier_page_reader.h"
#include "wml/reasons.h"
#include "wml/xml_check.h"

namespace kelf {

PageReading readPage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {std::nullopt, reasons::empty()};
    // Before any parser: markup that would cost them time that grows with
    // the square of its size.
    if (const std::optional<RefusedMarkup> refused = refusedMarkup(bytes)) {
        switch (refused->what) {
        case RefusedMarkup::TooManyAttributes:
            return {std::nullopt, reasons::tooManyAttributes(refused->line, kMostAttributes)};
        case RefusedMarkup::OwnDeclarations:
            return {std::nullopt, reasons::ownDeclarations()};
        case RefusedMarkup::NamespacePrefix:
            return {std::nullopt, reasons::namespacePrefix(refused->line)};
        }
    }
    const std::optional<PageLines> lines = pageLines(bytes);
    bool xml10 = true;
    if (const std::optional<qint64> errorLine = wellFormednessError(bytes, &xml10)) {
        // Raw "&", "<" and 8-bit bytes: what the earlier version wrote.
        if (lines)
            return readEarlierPage(*lines);
        return {std::nullopt, reasons::notWellFormed(*errorLine)};
    }
    if (!xml10)
        return {std::nullopt, reasons::notXml10()};
    const bool asWritten = lines && lines->asWritten();
    const DeckReading deck = readDeck(bytes, asWritten ? Blanks::AsWritten : Blanks::AsPhoneShows);
    if (deck.singleDollarOnly && lines)
        return readEarlierPage(*lines);
    return deck.reading;
}

} // namespace kelf
