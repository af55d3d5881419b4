// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "wml/page_reader.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace kelf {

// A file in KELF's line layout: the four header lines, one block of lines
// per display line (format lines around one paragraph line), the closing
// line. The layout survives a copy between systems: LF or CR LF line ends,
// mixed too, no line end after the last line, a UTF-8 byte-order mark,
// blank lines after the page.
struct PageLines {
    std::array<LineFormat, kLines> formats; // formats and alignment; no text
    // Each display line's text as its bytes stand between the paragraph's
    // tags.
    std::array<QByteArray, kLines> raw;
    bool utf8 = false;    // the file starts with a UTF-8 byte-order mark
    qint64 moreAfter = 0; // the first line of the file after the page that is not blank

    // Nothing in the file but the page in KELF's layout and characters that
    // KELF writes as they are: such a file's blanks are the user's.
    bool asWritten() const;
};

// The file's lines, when they have KELF's layout up to the closing line.
std::optional<PageLines> pageLines(const QByteArray &bytes);

// The page of the program's earlier version, which stored the text raw
// (in Windows-1252, or UTF-8 after the mark), or why it does not open:
// control bytes, a line longer than ten characters, more after the page.
PageReading readEarlierPage(const PageLines &lines);

// Windows-1252 text as Unicode. The five bytes the code page leaves unused
// become the control characters of the same number, as Windows maps them.
QString fromWindows1252(const QByteArray &bytes);

} // namespace kelf
