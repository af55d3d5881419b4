// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QByteArray>
#include <QString>

namespace kelf {

// The line's text as it goes into its paragraph. Plain printable ASCII stays
// as it is; markup characters become entities, "$" (which starts a WML
// variable) is doubled, and every other character becomes a decimal
// character reference, so the file is pure ASCII and always well-formed.
// Characters XML cannot carry at all become U+FFFD.
QByteArray paragraphText(const QString &text);

// The whole WML 1.1 document of a page, every line ending in CR LF.
QByteArray pageDocument(const Page &page);

} // namespace kelf
