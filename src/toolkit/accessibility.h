// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QWidget;

namespace kelf {

// Keeps a widget out of what assistive technology presents: no role, no
// name, no description, and reported invisible; its window does not list
// it among its children. For controls that exist only for the form's sake.
void hideFromAssistiveTechnology(QWidget *widget);

} // namespace kelf
