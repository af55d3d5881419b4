// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf {

// What assistive technology says after the name of a main window control:
// one short sentence on what it does and how to reach it by keyboard. The
// help window's texts are written for the mouse and too long to hear on
// every focus; they stay the help window's own.
QString shortDescription(const QString &mainControlName);

} // namespace kelf
