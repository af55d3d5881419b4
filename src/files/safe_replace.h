// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>
namespace kelf {

// How a write ended. The middle case is the rename done but the folder not
// on disk: the page is in the file, yet after a crash of the system the
// old page may be back.
enum class WriteOutcome { Written, FolderNotSynced, NotWritten };

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::NotWritten;
    QString reason; // a German sentence saying why, unless Written
    // A write that failed leaves nothing behind, with two exceptions that
    // the user must be told of. The unfinished copy beside the target, when
    // the folder no longer lets it be removed:
    QString leftTemporary;
    // Another program's file that took the target's name during the write
    // and could not be put back: the page is under the target's name, the
    // other file under this one. It is never removed.
    QString othersFile;
};

// Replaces the file at path with bytes, or leaves it exactly as it was.
// The document goes to a temporary file beside the target, which replaces
// the target only once it is complete and on disk; on POSIX systems the
// folder is synced after the rename, so that the new name is on disk too.
// A replaced file keeps its owner, group and permission bits where the
// system lets the user keep them (set-user-ID and set-group-ID are
// dropped). A path that holds a character the file system cannot take, or
// that names a folder or something other than a regular file, is refused
// before anything is touched.
WriteResult replaceFile(const QString &path, const QByteArray &bytes);

} // namespace kelf
