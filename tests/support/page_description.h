// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QString>

namespace kelf::test {

// The page in one line, for comparisons and failure messages:
// "[text b1 i0 u0 aC]" for each line (aL, aC, aR), blank-separated. Needs Qt Core only,
// so that the fuzz targets can share it.
QString describe(const Page &page);

} // namespace kelf::test
