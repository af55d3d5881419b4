// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QColor>

#include <array>

class QLineEdit;
class QObject;

namespace kelf {

// What a display line's background shows. Kept as such, not read back from
// the colour shown: under a light scheme the window background is white too.
enum class LineColour {
    Scheme,    // the window background, following the colour scheme
    White,     // forced white, as line 0 is until the first reset
    Highlight, // forced red: the line a double-click would format
};

// The five display lines. Their text and formats are read from and written
// to the line controls themselves; only why a line shows its background is
// kept here.
class PhonePage {
public:
    // Names each line for assistive technology, with its format.
    explicit PhonePage(const std::array<QLineEdit *, kLines> &lines);

    QLineEdit *line(int i) const { return lines_[size_t(i)]; }
    int indexOf(const QObject *object) const; // -1 when not a line

    LineFormat format(int i) const;
    Page snapshot() const;
    // The line's text and formats.
    void setFormat(int i, const LineFormat &format);
    // The line's formats, its text left as it is (and its caret and undo
    // steps with it): what the armed commands do to a line.
    void restyle(int i, const LineFormat &format);

    void setBold(int i, bool on);
    void setItalic(int i, bool on);
    void setUnderline(int i, bool on);
    Alignment alignment(int i) const;
    void setAlignment(int i, Alignment alignment);

    // The colour shown behind the line's text.
    QColor background(int i) const;
    LineColour colour(int i) const { return colours_[size_t(i)]; }
    // A forced colour stays whatever the scheme, also when it changes while
    // KELF runs; the line's text takes a colour that reads on it.
    void setColour(int i, LineColour colour);

    // Whether a format command waits: the lines then tell assistive
    // technology how to apply it, else that nothing waits.
    void setCommandWaits(bool waits);

private:
    // What assistive technology calls line i: its number and its format
    // ("Zeile 1, fett, zentriert"), so that a screen reader says the format
    // on focus, and again when the focus comes back after a change.
    void nameLine(int i);

    std::array<QLineEdit *, kLines> lines_;
    std::array<LineColour, kLines> colours_{};
};

} // namespace kelf
