// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/format_words.h"

namespace kelf {

// Supplies the German format words, building each negative from its positive through notWord, so
// boldWord(false) gives "nicht fett".
QString notWord(const QString &word) { return QStringLiteral("nicht ") + word; }

namespace {
QString styleWord(const QString &word, bool on) { return on ? word : notWord(word); }
} // namespace

QString boldWord(bool on) { return styleWord(QStringLiteral("fett"), on); }
QString italicWord(bool on) { return styleWord(QStringLiteral("kursiv"), on); }
QString underlineWord(bool on) { return styleWord(QStringLiteral("unterstrichen"), on); }

QString germanAlignmentWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return QStringLiteral("linksbündig");
    case Alignment::Center:
        return QStringLiteral("zentriert");
    case Alignment::Right:
        return QStringLiteral("rechtsbündig");
    }
    // The switch has no default, so compilers can warn about an unhandled Alignment. Arriving here
    // is undefined behaviour, so pass only real enumerators.
    Q_UNREACHABLE();
}

} // namespace kelf
