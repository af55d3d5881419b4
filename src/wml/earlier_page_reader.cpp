// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/earlier_page_reader.h"

#include "wml/reasons.h"
#include "wml/wml_vocabulary.h"

#include <QList>
#include <QStringDecoder>

#include <iterator>

namespace kelf {

namespace {

// Matches a page against one fixed sequence of lines, with no general markup parsing. pageLines()
// strips the byte order mark and line ends, then walks the header, kLines paragraph blocks and the
// closing line, keeping each paragraph's bytes undecoded. readEarlierPage() decodes those bytes,
// as UTF-8 if the mark was there and as Windows-1252 otherwise, and yields the page or the first
// reason to refuse it. asWritten() judges the same undecoded bytes on its own.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A line of nothing but blanks (and the CR of a CR LF).
bool isBlankLine(const QByteArray &line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

// A byte the earlier version cannot have written from a display line: the
// C0 controls but the tab, and DEL.
bool isControl(char c) { return (uchar(c) < 0x20 && c != '\t') || uchar(c) == 0x7F; }

} // namespace

// Undecoded bytes from 0x80 up pass here: 0x81 does, though readEarlierPage() refuses it once
// Windows-1252 makes it U+0081.
bool PageLines::asWritten() const
{
    if (moreAfter != 0)
        return false;
    for (const QByteArray &text : raw)
        for (const char c : text)
            if (isControl(c))
                return false;
    return true;
}

std::optional<PageLines> pageLines(const QByteArray &bytes)
{
    PageLines page;
    QByteArray body = bytes;
    if (body.startsWith(kByteOrderMark)) {
        page.utf8 = true;
        body.remove(0, kByteOrderMark.size());
    }
    QList<QByteArray> lines = body.split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // after the last line end
    // At most one CR goes from each line, so LF and CR LF files compare alike below.
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);

    qsizetype at = 0;
    // Moves on only when the line matches, so a failed take() leaves the line for the next test;
    // the optional format tags rely on this.
    auto take = [&](const QByteArray &expected) {
        if (at < lines.size() && lines.at(at) == expected) {
            ++at;
            return true;
        }
        return false;
    };
    for (const QByteArray &line : wml::kHeader)
        if (!take(line))
            return std::nullopt;
    for (int i = 0; i < kLines; ++i) {
        LineFormat &line = page.formats[size_t(i)];
        // A missing tag just leaves its format off. Tags out of kFormatTags order are not taken
        // here, and the paragraph match below then fails on them.
        for (const wml::FormatTag &tag : wml::kFormatTags)
            line.*tag.on = take(tag.open);
        if (at >= lines.size())
            return std::nullopt;
        const QByteArray &paragraph = lines.at(at++);
        bool matched = false;
        for (const Alignment alignment : wml::kAlignments) {
            const QByteArray open = wml::paragraphOpen(alignment);
            const QByteArray &close = wml::kParagraphClose;
            // The size test keeps the opening and closing from sharing bytes in a short line,
            // which would make the length given to mid() negative.
            if (paragraph.startsWith(open) && paragraph.endsWith(close) &&
                paragraph.size() >= open.size() + close.size()) {
                line.alignment = alignment;
                page.raw[size_t(i)] = paragraph.mid(open.size(), paragraph.size() - open.size() - close.size());
                matched = true;
                break;
            }
        }
        if (!matched)
            return std::nullopt;
        // Closings come in the reverse order of the openings, and only for the formats that were
        // opened.
        for (auto tag = std::rbegin(wml::kFormatTags); tag != std::rend(wml::kFormatTags); ++tag)
            if (line.*tag->on && !take(tag->close))
                return std::nullopt;
    }
    if (!take(wml::kClose))
        return std::nullopt;
    for (; at < lines.size(); ++at) {
        if (!isBlankLine(lines.at(at))) {
            // Counted from 1, so that 0 is left to mean that nothing follows: index 30 is stored
            // as 31.
            page.moreAfter = at + 1;
            break;
        }
    }
    return page;
}

PageReading readEarlierPage(const PageLines &lines)
{
    if (lines.moreAfter != 0)
        return {std::nullopt, reasons::moreAfterPage(lines.moreAfter)};
    Page page;
    for (int i = 0; i < kLines; ++i) {
        const QByteArray &raw = lines.raw[size_t(i)];
        LineFormat line = lines.formats[size_t(i)];
        if (lines.utf8) {
            // Each line is decoded alone: a sequence cut off at its end is an error, not held over
            // for more input. The conversion runs on assignment, so hasError() has to come after
            // it.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            line.text = utf8.decode(raw);
            if (utf8.hasError())
                return {std::nullopt, reasons::notUtf8AfterMark(i)};
        } else {
            line.text = fromWindows1252(raw);
        }
        // Control characters (Windows-1252's unused bytes among them) would
        // be written back as U+FFFD or as invisible characters.
        for (const QChar c : line.text)
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                return {std::nullopt, reasons::controlCharacter(i)};
        // Counts UTF-16 units after decoding, not bytes: a two-byte UTF-8 letter counts once.
        if (line.text.size() > kLineLimit)
            return {std::nullopt, reasons::tooLong(i)};
        page[size_t(i)] = line;
    }
    return {page, {}};
}

QString fromWindows1252(const QByteArray &bytes)
{
    // Indexed by byte minus 0x80, so 0x93 takes entry 19, U+201C. Unassigned bytes map to the
    // control character of the same value, which lets readEarlierPage() refuse them.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast the range test
        // and the index would go wrong.
        const auto b = uchar(c);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

} // namespace kelf
