// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QString>

class QPoint;

namespace kelf {

class FormatCommands;
class PhonePage;

inline const QString kApplyFormats = QStringLiteral("&Formate anwenden");

// The context menu of display line index: the line box's own entries, then
// "Formate anwenden", which does what a double-click on the line does, so
// that formats can be applied without a mouse. It is enabled only while a
// command waits, and says what it will change in the line ("Formate
// anwenden: fett, zentriert"). The menu pops up and returns at once; it
// deletes itself when closed. Opened by a key, it starts on its first entry.
void popUpLineMenu(FormatCommands &formats, const PhonePage &page, int index, const QPoint &globalPos, bool byKeyboard);

// The entry's text for a line and what applying would make of it.
QString applyFormatsText(const LineFormat &before, const LineFormat &after);

} // namespace kelf
