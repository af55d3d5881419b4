// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/files_log.h"

namespace kelf {

Q_LOGGING_CATEGORY(kelfFiles, "kelf.files", QtWarningMsg)

} // namespace kelf
