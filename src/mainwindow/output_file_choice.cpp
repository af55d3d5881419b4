// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/output_file_choice.h"

#include "faces/texts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace kelf {

FileDialogRequest OutputFileChoice::request() const
{
    FileDialogRequest r;
    r.title = QStringLiteral("Date zum schreiben öffnen...");
    r.filterDescription = QStringLiteral("Wap-Dateien");
    r.filterPattern = QStringLiteral("*.wml");
    r.defaultSuffix = QStringLiteral("wml");
    r.fileName = fileName;
    // The folder of the path box's first path: the home folder, on Windows
    // the user's profile folder.
    r.startFolder = QFileInfo(defaultPath()).absolutePath();
    return r;
}

void OutputFileChoice::browse(QWidget *parent, Dialogs &dialogs, QLineEdit &pathBox)
{
    const std::optional<QString> chosen = dialogs.openFile(parent, request());
    if (!chosen)
        return;
    fileName = QDir::toNativeSeparators(*chosen);
    pathBox.setText(fileName);
}

} // namespace kelf
