// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/file_errors.h"

#include <cerrno>
#include <cstring>

namespace kelf {

QString reasonForError(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben.");
    case EROFS:
        return QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Ihr Speicherplatzkontingent auf dem Datenträger ist erschöpft.");
#endif
    case ENAMETOOLONG:
        return QStringLiteral("Der Dateiname oder der Pfad ist zu lang.");
    case ENOENT:
        return QStringLiteral("Ein Ordner im Pfad existiert nicht.");
    case EISDIR:
        return kIsFolder;
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("Der Pfad führt über zu viele symbolische Verknüpfungen.");
#endif
    case EMLINK:
        return QStringLiteral("Die Datei oder der Ordner hat zu viele Verknüpfungen.");
    case EFBIG:
        return QStringLiteral("Die Datei würde größer, als das System erlaubt.");
    case EIO:
        return QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    case EMFILE:
        return QStringLiteral("KELF hat zu viele Dateien gleichzeitig geöffnet.");
    case ENFILE:
        return QStringLiteral("Im System sind zu viele Dateien gleichzeitig geöffnet.");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace kelf
