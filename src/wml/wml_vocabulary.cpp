// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/wml_vocabulary.h"

namespace kelf::wml {

// Translates alignments to the words of the align attribute and back; alignmentOf compares with
// what alignValue returns, so both directions share one spelling.
QByteArray alignValue(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return QByteArrayLiteral("left");
    case Alignment::Center:
        return QByteArrayLiteral("center");
    case Alignment::Right:
        return QByteArrayLiteral("right");
    }
    Q_UNREACHABLE();
}

// The match is exact and case-sensitive: "left" is found, "Left" or an empty word gives nothing.
std::optional<Alignment> alignmentOf(QStringView word)
{
    for (const Alignment a : kAlignments)
        if (word == QLatin1String(alignValue(a)))
            return a;
    return std::nullopt;
}

QByteArray paragraphOpen(Alignment alignment) { return R"(<p align=")" + alignValue(alignment) + R"(">)"; }

} // namespace kelf::wml
