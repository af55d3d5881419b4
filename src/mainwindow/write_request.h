// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "files/file_stamp.h"
#include "page/page.h"

#include <QString>

class QWidget;

namespace kelf {

class Dialogs;

// The write button: asks first, then writes the page to path. A written
// page is not announced; a page not written, or written with its folder
// not on disk, is reported in a warning whose headline says which, above
// the path (as shownPath shows it) and reason. True when the page is in the file.
//
// origin, where given, is what stood at path when the page came from it
// (opened, written, or begun as a new file there). If another program has
// created, replaced or changed the file since, the user is told so and
// asked, "Nein" the default, before its file is replaced.
bool writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path,
                        const FileStamp *origin = nullptr);

inline const QString kWriteQuestion = QStringLiteral(
    "Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem Vorgang überschrieben - "
    "Sind sie sicher, das sie in die Datei schreiben möchten?");
inline const QString kWriteFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden:");
inline const QString kWrittenFolderNotSynced = QStringLiteral(
    "Die Seite steht in der Datei, aber der Ordner konnte nicht auf den Datenträger geschrieben werden:");
// Asked after the write question when another program has been at the
// file since the page came from it; %1 is the path as shownPath shows it.
inline const QString kCreatedMeanwhileQuestion = QStringLiteral(
    "Als die Seite begonnen wurde, gab es diese Datei noch nicht; inzwischen hat ein anderes Programm sie "
    "angelegt:\n%1\nSoll die Seite sie trotzdem ersetzen? Was das andere Programm dort abgelegt hat, geht "
    "dabei verloren.");
inline const QString kChangedMeanwhileQuestion = QStringLiteral(
    "Seit die Seite geöffnet oder zuletzt geschrieben wurde, hat ein anderes Programm die Datei geändert oder "
    "durch eine andere ersetzt:\n%1\nSoll die Seite sie trotzdem ersetzen? Die Änderungen des anderen "
    "Programms gehen dabei verloren.");
// When a write failed in a way that left files behind.
inline const QString kOthersFileMoved = QStringLiteral(
    "Ein anderes Programm hat die Datei während des Schreibens ausgetauscht, und KELF konnte den Tausch nicht "
    "rückgängig machen:");
inline const QString kPageNowIn = QStringLiteral("Die Seite steht jetzt in %1,");
inline const QString kOthersFileNowIn = QStringLiteral("die Datei des anderen Programms in %1.");
inline const QString kTemporaryLeft =
    QStringLiteral("Die unfertige Kopie %1 ließ sich nicht entfernen; sie kann gelöscht werden.");
// Below the reason when only the folder's sync failed: what it means.
inline const QString kFolderNotSyncedMeaning = QStringLiteral(
    "Fällt jetzt der Strom aus oder stürzt das System ab, kann die Datei wieder die alte Fassung enthalten.");

} // namespace kelf
