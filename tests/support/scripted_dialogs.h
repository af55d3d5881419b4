// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "faces/texts.h"
#include "toolkit/dialogs.h"

#include <QList>
#include <deque>

namespace kelf {

// Answers the boxes and the file dialog from queues and records every call,
// so that tests and benchmarks can run the handlers without blocking. A
// message without a title of its own is recorded with the application's.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Question, Message, OpenFile };
    struct Call {
        Kind kind;
        QString text;
        QString title;
        FileDialogRequest request;
        Icon icon = Icon::None;         // of a message
        Answer byDefault = Answer::Yes; // of a question
    };

    bool askYesNo(QWidget *parent, const QString &text, const QString &title, Answer byDefault = Answer::Yes) override;
    void showMessage(QWidget *parent, const QString &text, const QString &title = QString(),
                     Icon icon = Icon::None) override;
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) override;

    // Queued answers; a question with none queued is answered No, a file
    // dialog with none queued is cancelled.
    std::deque<bool> answers;
    std::deque<std::optional<QString>> files;

    QList<Call> calls;

    int count(Kind kind) const;
};

} // namespace kelf
