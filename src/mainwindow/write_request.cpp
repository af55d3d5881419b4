// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/write_request.h"

#include "faces/texts.h"
#include "files/safe_replace.h"
#include "toolkit/dialogs.h"
#include "wml/page_document.h"

namespace kelf {

void writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path)
{
    if (!dialogs.askYesNo(parent, kWriteQuestion, kQuestionTitle))
        return;
    const WriteResult result = replaceFile(path, pageDocument(page));
    if (!result.ok)
        dialogs.showMessage(parent, kWriteFailed + QLatin1Char('\n') + path + QLatin1Char('\n') + result.reason,
                            kApplicationTitle, Dialogs::Icon::Warning);
}

} // namespace kelf
