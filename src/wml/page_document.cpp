// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/page_document.h"

#include "wml/wml_vocabulary.h"

namespace kelf {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool xmlCanCarry(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, text.at(i + 1));
            ++i;
        }
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '$': out += "$$"; continue;
        default: break;
        }
        if (c >= 0x20 && c <= 0x7E)
            out += char(c);
        else
            appendReference(out, xmlCanCarry(c) ? c : kReplacement);
    }
    return out;
}

QByteArray pageDocument(const Page &page)
{
    QByteArray out;
    out.reserve(512);
    for (const QByteArray &line : wml::kHeader)
        appendLine(out, line);
    for (const LineFormat &line : page) {
        if (line.bold)
            appendLine(out, "<b>");
        if (line.italic)
            appendLine(out, "<i>");
        if (line.underline)
            appendLine(out, "<u>");
        appendLine(out, wml::paragraphOpen(line.alignment) + paragraphText(line.text) + wml::kParagraphClose);
        if (line.underline)
            appendLine(out, "</u>");
        if (line.italic)
            appendLine(out, "</i>");
        if (line.bold)
            appendLine(out, "</b>");
    }
    appendLine(out, wml::kClose);
    return out;
}

} // namespace kelf
