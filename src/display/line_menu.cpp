// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_menu.h"

#include "display/format_commands.h"

#include <QLineEdit>
#include <QMenu>

namespace kelf {

void popUpLineMenu(FormatCommands &formats, QLineEdit *line, int index, const QPoint &globalPos)
{
    QMenu *menu = line->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *apply = menu->addAction(kApplyFormats);
    apply->setObjectName(QStringLiteral("applyFormats"));
    apply->setEnabled(formats.anyArmed());
    // The menu is modal to the pointer and keys while open, so what is armed
    // cannot change between opening and choosing.
    QObject::connect(apply, &QAction::triggered, line, [&formats, index] { formats.lineDoubleClicked(index); });
    menu->popup(globalPos);
}

} // namespace kelf
