// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/write_request.h"

#include "faces/texts.h"
#include "files/safe_replace.h"
#include "toolkit/dialogs.h"
#include "wml/page_document.h"
#include "wml/quoting.h"

#include <QStringList>

namespace kelf {

bool writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path)
{
    if (!dialogs.askYesNo(parent, kWriteQuestion, kQuestionTitle))
        return false;
    const WriteResult result = replaceFile(path, pageDocument(page));
    QStringList message;
    switch (result.outcome) {
    case WriteOutcome::Written:
        return true;
    case WriteOutcome::FolderNotSynced:
        message = QStringList{kWrittenFolderNotSynced, shownPath(path), result.reason, kFolderNotSyncedMeaning};
        break;
    case WriteOutcome::NotWritten:
        message = QStringList{kWriteFailed, shownPath(path), result.reason};
        break;
    }
    dialogs.showMessage(parent, message.join(QLatin1Char('\n')), kApplicationTitle, Dialogs::Icon::Warning);
    return result.outcome == WriteOutcome::FolderNotSynced;
}

} // namespace kelf
