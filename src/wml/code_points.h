// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QChar>
#include <QStringView>

#include <type_traits>

namespace kelf {

// Calls f with each code point of text, a pair of surrogates as one. A lone
// surrogate comes as itself, not as U+FFFD (which toUcs4() makes of it), so
// that the caller decides what stands for it. An f that returns bool stops
// the walk by returning false.
template <typename F>
void forEachCodePoint(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if constexpr (std::is_same_v<decltype(f(c)), bool>) {
            if (!f(c))
                return;
        } else {
            f(c);
        }
    }
}

} // namespace kelf
