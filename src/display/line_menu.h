// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

class QLineEdit;
class QPoint;

namespace kelf {

class FormatCommands;

inline const QString kApplyFormats = QStringLiteral("Formate anwenden");

// The context menu of display line index: the line box's own entries, then
// "Formate anwenden", which does what a double-click on the line does, so
// that formats can be applied without a mouse. It is enabled only while a
// command waits. The menu pops up and returns at once; it deletes itself
// when closed.
void popUpLineMenu(FormatCommands &formats, QLineEdit *line, int index, const QPoint &globalPos);

} // namespace kelf
