// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>
#include <QStringView>

namespace kelf {

// A value taken from a file, as a message may quote it: at most
// kQuoteLimit characters (cut with "…"), every control, format and
// separator character shown as an escape ("\n", "\t", "\u202E"), so that a
// file can neither write lines of its own into the message nor turn its text
// around.
constexpr qsizetype kQuoteLimit = 40;
QString quoted(QStringView value);

// The same escapes for a value the user must read in full, such as a path:
// nothing is cut. A byte of a file name that is not UTF-8, which the name
// carries as U+DC80..U+DCFF (decodeFileName), shows as the byte ("\xFC").
QString quotedWhole(QStringView value);

// A path as the messages about opening and writing show it: in quotes,
// whole, escaped as quotedWhole does, so that a name can neither write lines
// of its own into the message nor turn its text round; an empty path shows
// as „“.
QString shownPath(const QString &path);

} // namespace kelf
