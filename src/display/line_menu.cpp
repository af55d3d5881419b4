// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_menu.h"

#include "display/format_commands.h"
#include "display/phone_page.h"

#include <QLineEdit>
#include <QMenu>

namespace kelf {

QString applyFormatsText(const LineFormat &before, const LineFormat &after)
{
    QStringList changes;
    if (after.bold != before.bold)
        changes << QLatin1String(after.bold ? "fett" : "nicht fett");
    if (after.italic != before.italic)
        changes << QLatin1String(after.italic ? "kursiv" : "nicht kursiv");
    if (after.underline != before.underline)
        changes << QLatin1String(after.underline ? "unterstrichen" : "nicht unterstrichen");
    if (after.alignment != before.alignment)
        changes << (after.alignment == Alignment::Center  ? QStringLiteral("zentriert")
                    : after.alignment == Alignment::Right ? QStringLiteral("rechtsbündig")
                                                          : QStringLiteral("linksbündig"));
    return changes.isEmpty() ? kApplyFormats : kApplyFormats + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

void popUpLineMenu(FormatCommands &formats, const PhonePage &page, int index, const QPoint &globalPos)
{
    QLineEdit *line = page.line(index);
    QMenu *menu = line->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    const LineFormat now = page.format(index);
    QAction *apply = menu->addAction(applyFormatsText(now, formats.preview(now)));
    apply->setObjectName(QStringLiteral("applyFormats"));
    apply->setEnabled(formats.anyArmed());
    // The menu is modal to the pointer and keys while open, so what is armed
    // cannot change between opening and choosing.
    QObject::connect(apply, &QAction::triggered, line, [&formats, index] { formats.lineDoubleClicked(index); });
    menu->popup(globalPos);
}

} // namespace kelf
