// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>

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

} // namespace kelf
