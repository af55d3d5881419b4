// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QCoreApplication;

namespace kelf {

// The interface speaks German whatever the system's language: Qt's own
// German translations give the boxes "Ja", "Nein" and the file dialog its
// texts. False when the translations could not be found.
bool installGermanInterface(QCoreApplication &app);

} // namespace kelf
