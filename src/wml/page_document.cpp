// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/page_document.h"

namespace kelf {

namespace {

constexpr char kEndOfLine[] = "\r\n";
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
    out += kEndOfLine;
}

QByteArray alignmentWord(int alignment)
{
    switch (alignment) {
    case AlignLeft:
        return "left";
    case AlignRight:
        return "right";
    case AlignCenter:
        return "center";
    default:
        return {};
    }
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
    appendLine(out, R"(<?xml version="1.0"?>)");
    appendLine(out, R"(<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" ")" + kWmlSystemIdentifier + R"(">)");
    appendLine(out, "<wml>");
    appendLine(out, R"(<card id="Hauptteil" title="Hauptseite ">)");
    for (const LineFormat &line : page) {
        if (line.bold)
            appendLine(out, "<b>");
        if (line.italic)
            appendLine(out, "<i>");
        if (line.underline)
            appendLine(out, "<u>");
        const QByteArray word = alignmentWord(line.alignment);
        if (!word.isEmpty())
            appendLine(out, R"(<p align=")" + word + R"(">)" + paragraphText(line.text) + "</p>");
        if (line.underline)
            appendLine(out, "</u>");
        if (line.italic)
            appendLine(out, "</i>");
        if (line.bold)
            appendLine(out, "</b>");
    }
    appendLine(out, "</card></wml>");
    return out;
}

} // namespace kelf
