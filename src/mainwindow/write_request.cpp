// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/write_request.h"

#include "faces/texts.h"
#include "files/safe_replace.h"
#include "toolkit/dialogs.h"
#include "wml/page_document.h"

#include <QStringList>

namespace kelf {

void writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path)
{
    if (!dialogs.askYesNo(parent, kWriteQuestion, kQuestionTitle))
        return;
    const WriteResult result = replaceFile(path, pageDocument(page));
    QStringList message;
    switch (result.outcome) {
    case WriteOutcome::Written:
        return;
    case WriteOutcome::FolderNotSynced:
        message = QStringList{kWrittenFolderNotSynced, path, result.reason, kFolderNotSyncedMeaning};
        break;
    case WriteOutcome::NotWritten:
        message = QStringList{kWriteFailed, path, result.reason};
        break;
    }
    dialogs.showMessage(parent, message.join(QLatin1Char('\n')), kApplicationTitle, Dialogs::Icon::Warning);
}

} // namespace kelf
