// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/page_document.h"

#include "wml/code_points.h"
#include "wml/wml_vocabulary.h"

#include <iterator>

namespace kelf {

namespace {

// Writes a page as the bytes of a WML file. pageDocument puts the shared vocabulary's header,
// format tags and closing line around the display lines, and passes each line's text through
// paragraphText. That escapes it to printable ASCII, so no encoding has to be declared.
constexpr char32_t kReplacement = 0xFFFD;

bool xmlCanCarry(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    // A surrogate without its partner is no character, and even a reference to it is a fatal
    // error.
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void appendReference(QByteArray &out, char32_t c)
{
    out += "&#";
    out += QByteArray::number(quint32(c));
    out += ';';
}

void appendLine(QByteArray &out, const QByteArray &line)
{
    out += line;
    out += wml::kEndOfLine;
}

} // namespace

QByteArray paragraphText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](char32_t c) {
        switch (c) {
        case '&':
            out += "&amp;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        case '"':
            out += "&quot;";
            return;
        case '$':
            out += "$$";
            return;
        default:
            break;
        }
        // "ä" (U+00E4) leaves as &#228;, a tab as &#9;, and U+0001, which XML 1.0 forbids even as
        // a reference, as &#65533;.
        if (c >= 0x20 && c <= 0x7E)
            out += char(c);
        else
            appendReference(out, xmlCanCarry(c) ? c : kReplacement);
    });
    return out;
}

QByteArray pageDocument(const Page &page)
{
    QByteArray out;
    out.reserve(512);
    for (const QByteArray &line : wml::kHeader)
        appendLine(out, line);
    for (const LineFormat &line : page) {
        for (const wml::FormatTag &tag : wml::kFormatTags)
            if (line.*tag.on)
                appendLine(out, tag.open);
        appendLine(out, wml::paragraphOpen(line.alignment) + paragraphText(line.text) + wml::kParagraphClose);
        // Closing in reverse keeps the elements nested: bold and underline open as b, u and close
        // as u, b.
        for (auto tag = std::rbegin(wml::kFormatTags); tag != std::rend(wml::kFormatTags); ++tag)
            if (line.*tag->on)
                appendLine(out, tag->close);
    }
    appendLine(out, wml::kClose);
    return out;
}

} // namespace kelf
