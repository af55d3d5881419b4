// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_menu.h"

#include "display/format_commands.h"
#include "display/phone_page.h"
#include "faces/format_words.h"
#include "toolkit/accessibility.h"
#include "toolkit/key_release.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>

namespace kelf {

namespace {

// The application's style, but a menu may stand on a grey entry: keys then
// walk its grey entries too, which still cannot be chosen.
class GreyEntriesReachable : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QAction *firstEntry(const QMenu &menu, bool enabledOnly)
{
    const auto actions = menu.actions();
    for (QAction *action : actions)
        if (!action->isSeparator() && (action->isEnabled() || !enabledOnly))
            return action;
    return nullptr;
}

} // namespace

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
    // The grey entry says why it is grey, to the eye and to whoever hears
    // it (a menu's own description is read by no screen reader).
    if (!apply->isEnabled())
        apply->setText(kApplyFormats + QStringLiteral(": nichts vorgemerkt"));
    // With every entry grey (an empty line, an empty clipboard, nothing
    // armed) a menu stands on no entry, and a screen reader hears nothing
    // of it: opened by a key, it stands on its first grey entry instead,
    // which is heard as grey. Only then, so that keys walk the enabled
    // entries alone where there are any. The style is a copy of the
    // application's, made only where Qt can make one by its name, so the
    // menu looks as every menu does.
    const bool allGrey = byKeyboard && !firstEntry(*menu, true);
    if (allGrey) {
        const QString styleName = QApplication::style()->name();
        if (QStyleFactory::keys().contains(styleName, Qt::CaseInsensitive)) {
            auto *style = new GreyEntriesReachable(styleName);
            style->setParent(menu);
            menu->setStyle(style);
        }
    }
    // A key that closes the menu does so as it goes down. Orca 48 looks at
    // each key beside the program, not before it: finding the menu's window
    // gone, it takes the main window for the active one and names it. The
    // keys that close the menu act once they are let go, when Orca has had
    // them: the apply entry's access key, Escape, Return and Enter.
    const int accessKey = QKeySequence::mnemonic(apply->text())[0].key();
    new ActsOnRelease(menu, [apply, accessKey](int key) {
        return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
               (key == accessKey && apply->isEnabled());
    });
    menu->popup(globalPos);
    // Opened by a key, the menu starts on its first entry, as menus do that
    // keys open: a screen reader hears the menu and where it stands.
    if (byKeyboard) {
        QMetaObject::invokeMethod(
            menu,
            [menu, allGrey] {
                if (QAction *first = firstEntry(*menu, !allGrey))
                    menu->setActiveAction(first);
            },
            Qt::QueuedConnection);
    }
}

} // namespace kelf
