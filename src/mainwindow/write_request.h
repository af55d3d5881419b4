// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QString>

class QWidget;

namespace kelf {

class Dialogs;

// The write button: asks first, then writes the page to path. A written
// page is not announced; a page not written, or written with its folder
// not on disk, is reported in a warning whose headline says which, above
// the path (as shownPath shows it) and reason. True when the page is in the file.
bool writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path);

inline const QString kWriteQuestion = QStringLiteral(
    "Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem Vorgang überschrieben - "
    "Sind sie sicher, das sie in die Datei schreiben möchten?");
inline const QString kWriteFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden:");
inline const QString kWrittenFolderNotSynced =
    QStringLiteral("Die Seite steht in der Datei, aber der Ordner konnte nicht auf den Datenträger geschrieben werden:");
// Below the reason when only the folder's sync failed: what it means.
inline const QString kFolderNotSyncedMeaning = QStringLiteral(
    "Fällt jetzt der Strom aus oder stürzt das System ab, kann die Datei wieder die alte Fassung enthalten.");

} // namespace kelf
