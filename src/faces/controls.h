// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "toolkit/form.h"

namespace kelf {

// Faces shared by the main window and the help window's mock-up: the
// twelve format buttons, the four command buttons and the phone pictures.
ControlSpec formatButton(const QString &name, int left, int top, int tabIndex);
ControlSpec commandButton(const QString &name, int left, int top, int tabIndex);
ControlSpec phoneTopImage(const QString &name, int left, int top);
ControlSpec phoneBottomImage(const QString &name, int left, int top);

} // namespace kelf
