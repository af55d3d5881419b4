// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QLoggingCategory>

namespace kelf {

// Where a file step quietly takes its second way because the system or the
// file system has not the first: names that cannot be exchanged, a folder
// that cannot be synced, no /proc. Nothing the user must hear of, but what
// a developer asks after a strange report: silent unless
// QT_LOGGING_RULES="kelf.files.debug=true".
Q_DECLARE_LOGGING_CATEGORY(kelfFiles)

} // namespace kelf
