// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "faces/controls.h"

#include <QString>

namespace kelf {

// The help texts that the help window's mock controls show, and announce
// to assistive technology. The main window's controls describe themselves
// more briefly (faces/descriptions.h).

// A button's text, the same for the button of either window.
QString helpText(Button button);
// The display: the help window's Text2.
QString displayHelpText();
// The path box Text1 of either window.
QString pathHelpText();
// The phone and the info signs: Image1(0), Image1(1), Image1(2), Image2.
QString phoneHelpText();

} // namespace kelf
