// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/phone_page.h"

#include "faces/controls.h"
#include "faces/format_words.h"
#include "toolkit/colours.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace kelf {

PhonePage::PhonePage(const std::array<QLineEdit *, kLines> &lines) : lines_(lines)
{
    for (int i = 0; i < kLines; ++i)
        nameLine(i);
    setCommandWaits(false);
}

void PhonePage::nameLine(int i)
{
    // Only what differs from a plain left-aligned line is said.
    const LineFormat f = format(i);
    QStringList words{partRow(Part::Display).accessibleName.arg(i + 1)};
    if (f.bold)
        words << boldWord(true);
    if (f.italic)
        words << italicWord(true);
    if (f.underline)
        words << underlineWord(true);
    if (f.alignment != Alignment::Left)
        words << germanAlignmentWord(f.alignment);
    const QString name = words.join(QStringLiteral(", "));
    // Set only when it differs: each setting is announced, also one that
    // changes nothing.
    if (line(i)->accessibleName() != name)
        line(i)->setAccessibleName(name);
}

void PhonePage::setCommandWaits(bool waits)
{
    const PartRow &row = partRow(Part::Display);
    const QString description = waits ? row.whileWaiting : row.description;
    for (QLineEdit *l : lines_)
        if (l->accessibleDescription() != description)
            l->setAccessibleDescription(description);
}

int PhonePage::indexOf(const QObject *object) const
{
    for (int i = 0; i < kLines; ++i)
        if (lines_[size_t(i)] == object)
            return i;
    return -1;
}

LineFormat PhonePage::format(int i) const
{
    const QLineEdit *l = line(i);
    const QFont f = l->font();
    return {l->text(), f.bold(), f.italic(), f.underline(), alignment(i)};
}

Page PhonePage::snapshot() const
{
    Page page;
    for (int i = 0; i < kLines; ++i)
        page[size_t(i)] = format(i);
    return page;
}

namespace {
template <typename Setter>
void changeFont(QLineEdit *line, Setter set)
{
    QFont f = line->font();
    set(f);
    line->setFont(f);
}
} // namespace

void PhonePage::setBold(int i, bool on)
{
    changeFont(line(i), [on](QFont &f) { f.setBold(on); });
    nameLine(i);
}

void PhonePage::setItalic(int i, bool on)
{
    changeFont(line(i), [on](QFont &f) { f.setItalic(on); });
    nameLine(i);
}

void PhonePage::setUnderline(int i, bool on)
{
    changeFont(line(i), [on](QFont &f) { f.setUnderline(on); });
    nameLine(i);
}

Alignment PhonePage::alignment(int i) const
{
    const Qt::Alignment a = line(i)->alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return Alignment::Center;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return Alignment::Right;
    return Alignment::Left;
}

namespace {
Qt::Alignment horizontal(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return Qt::AlignLeft;
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    }
    Q_UNREACHABLE();
}
} // namespace

void PhonePage::setAlignment(int i, Alignment alignment)
{
    line(i)->setAlignment(horizontal(alignment) | Qt::AlignVCenter);
    nameLine(i);
}

void PhonePage::setFormat(int i, const LineFormat &format)
{
    line(i)->setText(format.text);
    restyle(i, format);
}

void PhonePage::restyle(int i, const LineFormat &format)
{
    setBold(i, format.bold);
    setItalic(i, format.italic);
    setUnderline(i, format.underline);
    setAlignment(i, format.alignment);
}

QColor PhonePage::background(int i) const { return line(i)->palette().color(QPalette::Base); }

void PhonePage::setColour(int i, LineColour colour)
{
    if (colours_[size_t(i)] == colour)
        return;
    colours_[size_t(i)] = colour;
    QLineEdit *l = line(i);
    if (colour == LineColour::Scheme) {
        // The line's palette is the scheme's again, and follows it.
        setOwnPalette(l, QPalette());
        return;
    }
    const QColor forced = colour == LineColour::White ? QColor(Qt::white) : QColor(255, 0, 0);
    QPalette p = l->palette();
    p.setColor(QPalette::Base, forced);
    // The text takes a colour that reads on it, the scheme's own where it
    // does. The background is fixed, so the text reads on it under any
    // scheme chosen later too; the line's other colours follow the scheme.
    p.setColor(QPalette::Text, readableText(forced, QApplication::palette().color(QPalette::Text)));
    setOwnPalette(l, p);
}

} // namespace kelf
