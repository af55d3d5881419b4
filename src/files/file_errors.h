// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf {

// Why a file step failed with the system error number error, in German, for
// the writer and the reader alike; the system's own text only for errors
// that neither expects.
QString reasonForError(int error);

} // namespace kelf
