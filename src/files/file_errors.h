// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf {

// Why a file step failed with the system error number error, in German, for
// the writer and the reader alike; an error that neither expects gets a
// German sentence with its number, never the system's (English) text.
QString reasonForError(int error);

// The same for a Windows error code (GetLastError()): the sentence of the
// error number that means the same where there is one, a sentence of its
// own where Windows has a reason POSIX lacks (a drive that is not ready, a
// network path that is not found), and for any other code a German
// sentence with the code, never Windows' own text, which is in the display
// language of the system and says what the system did.
QString reasonForWindowsError(quint32 code);

// The path names something that is neither a file nor a folder: a named
// pipe, a device, a terminal or a socket. The same words whether KELF was
// to read or to write it.
inline const QString kNotRegularFile =
    QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder eine benannte Pipe.");

// The path names a folder, where KELF was to read or to write a file.
inline const QString kIsFolder = QStringLiteral("Der Pfad bezeichnet einen Ordner, keine Datei.");

// The file at the path was swapped for another one while KELF was at it.
inline const QString kReplacedMeanwhile =
    QStringLiteral("Die Datei wurde währenddessen von einem anderen Programm ausgetauscht.");

} // namespace kelf
