// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf {

enum class Channel { Output, Error };

// Writes text and a line end ("\n") where the user who started the program
// reads it. On POSIX systems: to stdout or stderr in the locale's encoding.
// On Windows KELF is a window program without a console of its own: a
// redirected stdout or stderr (a pipe, a file) gets the text in UTF-8;
// otherwise the console KELF was started from, if any, gets it through the
// console's own UTF-16 calls, so that „“ and umlauts show whatever the
// console's code page.
void writeLine(Channel channel, const QString &text);

} // namespace kelf
