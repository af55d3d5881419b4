// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/file_errors.h"

#include <cerrno>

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
    case EINVAL:
        return QStringLiteral("Das System lässt diesen Zugriff auf die Datei nicht zu.");
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("Die Datei ist gerade gesperrt.");
    case ENOMEM:
        return QStringLiteral("Dem System fehlt der Speicher dafür.");
    case ENODEV:
        return QStringLiteral("Das Gerät, auf dem die Datei liegt, ist nicht erreichbar.");
#ifdef ESTALE
    case ESTALE:
        return QStringLiteral("Die Datei auf dem Netzlaufwerk gilt nicht mehr; sie wurde auf dem Server verändert.");
#endif
#ifdef ENOTCONN
    case ENOTCONN:
#endif
    case ETIMEDOUT:
        return QStringLiteral("Die Verbindung zum Netzlaufwerk ist unterbrochen.");
    default:
        // Never the system's own text: it is English in most systems and
        // says what the system did, not what went wrong for the user.
        return QStringLiteral("Das System hat einen Fehler gemeldet, für den KELF keine Beschreibung hat "
                              "(Fehlernummer %1).")
            .arg(error);
    }
}

} // namespace kelf
