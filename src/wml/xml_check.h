// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelf {

// The line of the file where the bytes first stop being well-formed XML,
// or none when they are well-formed. The check is XML's own, as strict as
// xmllint: a document type declaration after the root element or a second
// one, anything after the root element, bytes invalid in the declared
// encoding, a lone surrogate. It reads nothing but the bytes: no network, no
// file, no external entity. xml10, when given, tells whether a well-formed
// document is XML 1.0 (and not 1.1).
std::optional<qint64> wellFormednessError(const QByteArray &bytes, bool *xml10 = nullptr);

// The most attributes that a WML 1.1 element has (<input>).
constexpr int kMostAttributes = 12;

// Markup that the page is refused for before any parser reads it, since
// the XML parsers would spend time on it that grows with the square of its
// size:
// - a start tag with more than kMostAttributes attributes (namespace
//   declarations count), or an internal subset that declares more than
//   that many (their duplicate checks);
// - a start tag that declares a namespace prefix ("xmlns:p"), which WML 1.1
//   has no use for (the look-up of each prefix through every declaration in
//   scope).
// It takes one pass over the bytes and reads them as XML does up to the
// first point where they stop being well-formed, where the parser stops
// too. It reads the markup in the file's own code units (UTF-8 and one-byte
// encodings, UTF-16, UTF-32; told by the byte order mark or the first
// characters, as XML detects them).
struct RefusedMarkup {
    qint64 line = 1; // of the file, where the tag or declaration begins
    enum What { TooManyAttributes, OwnDeclarations, NamespacePrefix } what = TooManyAttributes;
};
std::optional<RefusedMarkup> refusedMarkup(const QByteArray &bytes);

// The document as text, converted by libxml2, where its XML declaration
// names an encoding that libxml2 knows and the Qt that runs does not (Qt
// without ICU, as on Windows, knows only UTF-8, UTF-16, UTF-32 and
// Latin-1), so that the deck reader reads what the check read; nothing
// where Qt decodes it itself. For bytes that wellFormednessError took.
std::optional<QString> textWhereQtLacksTheEncoding(const QByteArray &bytes);

} // namespace kelf
