// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/page_description.h"

#include <QStringList>

namespace kelf::test {

// Builds one bracketed piece per line, its bold, italic and underline flags printed as 1 or 0, and
// joins them in page order; a page without lines gives an empty string.
QString describe(const Page &page)
{
    QStringList out;
    // Any alignment other than Center or Right prints as L.
    for (const LineFormat &l : page)
        out << QStringLiteral("[%1 b%2 i%3 u%4 a%5]")
                   .arg(l.text)
                   .arg(l.bold)
                   .arg(l.italic)
                   .arg(l.underline)
                   .arg(l.alignment == Alignment::Center  ? u'C'
                        : l.alignment == Alignment::Right ? u'R'
                                                          : u'L');
    return out.join(QLatin1Char(' '));
}

} // namespace kelf::test
