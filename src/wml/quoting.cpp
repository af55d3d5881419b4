// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/quoting.h"

#include "wml/code_points.h"

namespace kelf {

namespace {

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt):
// what a text shows as nothing, whatever its category; some are marks or
// letters (U+034F, U+115F, U+FE0F), which the categories below miss.
bool defaultIgnorable(char32_t c)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kIgnorable[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range &range : kIgnorable) {
        if (c < range.first)
            return false;
        if (c <= range.last)
            return true;
    }
    return false;
}

bool invisible(char32_t c)
{
    if (defaultIgnorable(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString hex(char32_t c, int digits) { return QString::number(uint(c), 16).toUpper().rightJustified(digits, u'0'); }

QString visible(char32_t c)
{
    if (c >= 0xDC80 && c <= 0xDCFF)
        return QStringLiteral("\\x") + hex(c - 0xDC00, 2);
    switch (c) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    if (!invisible(c))
        return QString::fromUcs4(&c, 1);
    if (c < 0x100)
        return QStringLiteral("\\x") + hex(c, 2);
    if (c < 0x10000)
        return QStringLiteral("\\u") + hex(c, 4);
    return QStringLiteral("\\U") + hex(c, 8);
}

} // namespace

QString quotedWhole(QStringView value)
{
    QString out;
    forEachCodePoint(value, [&](char32_t c) { out += visible(c); });
    return out;
}

QString quoted(QStringView value)
{
    // Only what the message shows is made visible: a value of 64 KiB costs
    // no more than one of 41 characters.
    QString out;
    qsizetype fit = -1; // what fits before the ellipsis, once a piece does not
    forEachCodePoint(value, [&](char32_t c) {
        const QString piece = visible(c);
        if (fit < 0 && out.size() + piece.size() > kQuoteLimit - 1)
            fit = out.size();
        out += piece;
        return out.size() <= kQuoteLimit;
    });
    if (out.size() <= kQuoteLimit)
        return out;
    // Cut between pieces, with room for the ellipsis.
    return out.left(fit) + QStringLiteral("…");
}

QString shownPath(const QString &path) { return QStringLiteral("„%1“").arg(quotedWhole(path)); }

} // namespace kelf
