// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/scripted_dialogs.h"

#include <algorithm>

namespace kelf {

// Questions and file dialogs are recorded in calls, then answered from the front of their queue,
// so a test must queue its answers in the order the program asks; messages are only recorded.
bool ScriptedDialogs::askYesNo(QWidget *, const QString &text, const QString &title, Answer byDefault)
{
    calls.append({Kind::Question, text, title, {}, Icon::None, byDefault});
    // With no answer queued the result is No even when byDefault is Yes.
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

void ScriptedDialogs::showMessage(QWidget *, const QString &text, const QString &title, Icon icon)
{
    calls.append({Kind::Message, text, title.isEmpty() ? kApplicationTitle : title, {}, icon});
}

std::optional<QString> ScriptedDialogs::openFile(QWidget *, const FileDialogRequest &request)
{
    calls.append({Kind::OpenFile, QString(), request.title, request});
    if (files.empty())
        return std::nullopt;
    // Moved out before pop_front destroys the element; a queued nullopt also cancels, but uses up
    // its entry.
    std::optional<QString> result = std::move(files.front());
    files.pop_front();
    return result;
}

int ScriptedDialogs::count(Kind kind) const
{
    return int(std::count_if(calls.begin(), calls.end(), [kind](const Call &c) { return c.kind == kind; }));
}

} // namespace kelf
