// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>

namespace kelf {

// What stood under a file's name when the page came from it or went into
// it, so that a later write can tell whether another program has been at
// that name since: the file itself (its device and inode) and a digest of
// its bytes, or that there was none.
struct FileStamp {
    bool exists = false;
    quint64 device = 0, inode = 0;
    QByteArray digest;
};

// No file under the name: a new page's.
inline FileStamp noFileStamp() { return {}; }

// The file now at path, which holds bytes (as just read or just written).
// A link is followed, as the reader and the writer follow it.
FileStamp fileStamp(const QString &path, const QByteArray &bytes);

// What another program has done at path since stamp was taken.
enum class FileChange {
    None,     // the same file with the same bytes, or still none
    Created,  // there was none, now something stands there
    Replaced, // another file stands under the name
    Changed,  // the same file, other bytes
    Removed,  // the file is gone; writing makes it anew and loses nothing
};
FileChange changeSince(const FileStamp &stamp, const QString &path);

} // namespace kelf
