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

namespace {

// Whether the user lets the page replace what another program has put at
// path since origin; asked as desktop editors ask, "Nein" the default.
bool mayReplaceOthersWork(QWidget *parent, Dialogs &dialogs, const FileStamp &origin, const QString &path)
{
    QString question;
    switch (changeSince(origin, path)) {
    case FileChange::None:
    case FileChange::Removed:
        return true;
    case FileChange::Created:
        question = kCreatedMeanwhileQuestion;
        break;
    case FileChange::Replaced:
    case FileChange::Changed:
        question = kChangedMeanwhileQuestion;
        break;
    }
    return dialogs.askYesNo(parent, question.arg(shownPath(path)), kQuestionTitle, Dialogs::Answer::No);
}

} // namespace

bool writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path,
                        const FileStamp *origin)
{
    if (!dialogs.askYesNo(parent, kWriteQuestion, kQuestionTitle))
        return false;
    // Looked at after the question, right before the write: the question
    // may have stood open for a long time.
    if (origin && !mayReplaceOthersWork(parent, dialogs, *origin, path))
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
        if (!result.othersFile.isEmpty()) {
            message = QStringList{kOthersFileMoved, kPageNowIn.arg(shownPath(path)),
                                  kOthersFileNowIn.arg(shownPath(result.othersFile)), result.reason};
            break;
        }
        message = QStringList{kWriteFailed, shownPath(path), result.reason};
        if (!result.leftTemporary.isEmpty())
            message << kTemporaryLeft.arg(shownPath(result.leftTemporary));
        break;
    }
    dialogs.showMessage(parent, message.join(QLatin1Char('\n')), kApplicationTitle, Dialogs::Icon::Warning);
    return result.outcome == WriteOutcome::FolderNotSynced;
}

} // namespace kelf
