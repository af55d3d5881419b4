// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "wml/page_reader.h"

#include <QString>

namespace kelf {

// The page in the file at path, or why it does not open; bytes, where
// given, gets what was read.
PageReading openPageFile(const QString &path, QByteArray *bytes = nullptr);

// What the user reads when the file at path does not open.
QString pageRefusal(const QString &path, const QString &reason);

} // namespace kelf
