// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The words of a KELF page, in one place for the writer and the reader: a
// page KELF writes must open again, so both directions spell it alike.
namespace kelf::wml {

inline const QByteArray kPublicId = QByteArrayLiteral("-//WAPFORUM//DTD WML 1.1//EN");
inline const QByteArray kSystemId = QByteArrayLiteral("http://www.wapforum.org/DTD/wml_1.1.xml");
inline const QByteArray kCardId = QByteArrayLiteral("Hauptteil");
inline const QByteArray kCardTitle = QByteArrayLiteral("Hauptseite "); // the blank belongs to it

// The lines before the first line block and the one after the last, without
// their line ends.
inline const QByteArray kProlog = QByteArrayLiteral(R"(<?xml version="1.0"?>)");
inline const QByteArray kDoctype = R"(<!DOCTYPE wml PUBLIC ")" + kPublicId + R"(" ")" + kSystemId + R"(">)";
inline const QByteArray kRootOpen = QByteArrayLiteral("<wml>");
inline const QByteArray kCardOpen = R"(<card id=")" + kCardId + R"(" title=")" + kCardTitle + R"(">)";
inline const QByteArray kHeader[] = {kProlog, kDoctype, kRootOpen, kCardOpen};
inline const QByteArray kClose = QByteArrayLiteral("</card></wml>");

inline constexpr char kEndOfLine[] = "\r\n";

// The format elements, each on a line of its own around a paragraph's
// line: opened in this order, closed in the reverse.
struct FormatTag {
    bool LineFormat::*on;
    QByteArray open, close;
};
inline const FormatTag kFormatTags[] = {
    {&LineFormat::bold, QByteArrayLiteral("<b>"), QByteArrayLiteral("</b>")},
    {&LineFormat::italic, QByteArrayLiteral("<i>"), QByteArrayLiteral("</i>")},
    {&LineFormat::underline, QByteArrayLiteral("<u>"), QByteArrayLiteral("</u>")},
};

// The paragraph line's frame around the text.
QByteArray paragraphOpen(Alignment alignment);
inline const QByteArray kParagraphClose = QByteArrayLiteral("</p>");

// The value of a paragraph's align attribute.
QByteArray alignValue(Alignment alignment);
// The alignment an align value names; none for a word WML does not know.
std::optional<Alignment> alignmentOf(QStringView word);
inline constexpr Alignment kAlignments[] = {Alignment::Left, Alignment::Center, Alignment::Right};

} // namespace kelf::wml
