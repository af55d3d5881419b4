// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

class QString;
class QWidget;

namespace kelf {

// Keeps a widget out of what assistive technology presents: no role, no
// name, no description, and reported invisible; its window does not list
// it among its children. For controls that exist only for the form's sake.
void hideFromAssistiveTechnology(QWidget *widget);

// Presents a control that is only there to hold the focus as a piece of
// text: assistive technology reads text, and nothing else, when the focus
// rests on it.
void presentAsText(QWidget *widget, const QString &text);

// Says a message to assistive technology, as a screen reader says a
// notification, without anything on screen: through the carrier, a control
// already hidden from assistive technology that never shows. For results
// that have nothing of their own to show, such as a page written.
void announce(QWidget *carrier, const QString &message);

// Tells assistive technology once more that the focus is on widget, which
// takes it: a menu closed by its access key leaves a screen reader on the
// window (Orca 43 says "KELF Rahmen."), though the focus went back to the
// control that opened it.
void sayFocus(QWidget *widget);

} // namespace kelf
