// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kelf {

// Settings of one opening of the open-file dialog.
struct FileDialogRequest {
    QString title;
    QString filterDescription; // the single entry of the file-type list
    QString filterPattern;     // which names that entry lists
    QString defaultSuffix;     // added to a name typed without extension
    QString fileName;          // fills the name field; may carry a folder
    QString startFolder;       // shown when fileName holds no folder
};

// The modal boxes and the file dialog. The program uses Qt's boxes; tests
// answer them from a script so that nothing blocks.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // What a message shows beside its text.
    enum class Icon { None, Warning };

    // The answer that Enter takes.
    enum class Answer { Yes, No };

    // Yes/No question, no icon; Escape answers No. True when Yes was chosen.
    // A question whose Yes loses the user's work has No as its default.
    virtual bool askYesNo(QWidget *parent, const QString &text, const QString &title,
                          Answer byDefault = Answer::Yes) = 0;

    // Message with a single OK button; an empty title shows the
    // application's title.
    virtual void showMessage(QWidget *parent, const QString &text, const QString &title = QString(),
                             Icon icon = Icon::None) = 0;

    // Open-file dialog that also accepts a name that does not exist yet.
    // The full path on confirmation, nothing on cancel.
    virtual std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) = 0;
};

class QtDialogs : public Dialogs {
public:
    // applicationTitle: what boxes without a title of their own show.
    explicit QtDialogs(QString applicationTitle) : applicationTitle_(std::move(applicationTitle)) {}

    bool askYesNo(QWidget *parent, const QString &text, const QString &title, Answer byDefault = Answer::Yes) override;
    void showMessage(QWidget *parent, const QString &text, const QString &title = QString(),
                     Icon icon = Icon::None) override;
    std::optional<QString> openFile(QWidget *parent, const FileDialogRequest &request) override;

private:
    QString applicationTitle_;
};

} // namespace kelf
