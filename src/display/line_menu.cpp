// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_menu.h"

#include "display/format_commands.h"
#include "display/phone_page.h"
#include "faces/format_words.h"
#include "toolkit/accessibility.h"

#include <QLineEdit>
#include <QMenu>

namespace kelf {

QString applyFormatsText(const LineFormat &before, const LineFormat &after)
{
    QStringList changes;
    if (after.bold != before.bold)
        changes << boldWord(after.bold);
    if (after.italic != before.italic)
        changes << italicWord(after.italic);
    if (after.underline != before.underline)
        changes << underlineWord(after.underline);
    if (after.alignment != before.alignment)
        changes << germanAlignmentWord(after.alignment);
    return changes.isEmpty() ? kApplyFormats
                             : kApplyFormats + QStringLiteral(": ") + changes.join(QStringLiteral(", "));
}

void popUpLineMenu(FormatCommands &formats, const PhonePage &page, int index, const QPoint &globalPos, bool byKeyboard)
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
    // However the entry was chosen (arrows and Enter, its access key F, the
    // pointer), the line is heard again once the menu has gone, with its new
    // name ("Zeile 1, fett").
    QObject::connect(apply, &QAction::triggered, line, [&formats, index, line] {
        formats.lineDoubleClicked(index);
        const auto sayAgain = [line] { sayFocus(line); };
        QMetaObject::invokeMethod(line, sayAgain, Qt::QueuedConnection);
    });
    // Why the entry is grey, for those who hear the menu and cannot reach
    // the entry with the arrow keys.
    if (!apply->isEnabled())
        menu->setAccessibleDescription(QStringLiteral("Formate anwenden: nichts vorgemerkt."));
    menu->popup(globalPos);
    // Opened by a key, the menu starts on its first entry, as menus do that
    // keys open: a screen reader hears the menu and where it stands.
    if (byKeyboard) {
        QMetaObject::invokeMethod(
            menu,
            [menu] {
                const auto actions = menu->actions();
                for (QAction *action : actions)
                    if (action->isEnabled() && !action->isSeparator()) {
                        menu->setActiveAction(action);
                        break;
                    }
            },
            Qt::QueuedConnection);
    }
}

} // namespace kelf
