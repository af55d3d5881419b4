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
// menu's entry, which is gone (Orca 43 then says nothing), though the focus
// went back to the control that opened it.
void sayFocus(QWidget *widget);

// Keeps assistive technology from hearing that a window became active when
// only a popup of its own (a context menu) took the keyboard focus and gave
// it back: the window stays active throughout, but Qt reports each such
// focus move as its activation, and Orca then leaves the menu's entry for
// the window ("KELF Rahmen."). A menu closed without an entry chosen says
// instead that the focus is back on the control that had it. For the whole
// application; once is enough.
void keepPopupFocusFromAssistiveTechnology();

} // namespace kelf
