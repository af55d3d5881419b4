// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/file_stamp.h"

#include "files/bounded_read.h"
#include "files/file_names.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace kelf {

namespace {

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The file under path (following a link) by its device and inode, or
// nothing when no file stands there; something that is not there for
// another reason (no permission to look) counts as there.
struct Found {
    bool exists = false;
    quint64 device = 0, inode = 0;
};

Found look(const QString &path)
{
#ifdef Q_OS_UNIX
    const std::optional<QByteArray> name = encodeFileName(path);
    struct stat status = {};
    if (!name)
        return {};
    if (::stat(name->constData(), &status) == 0)
        return {true, quint64(status.st_dev), quint64(status.st_ino)};
    // A link that points nowhere is something all the same.
    return {errno != ENOENT || ::lstat(name->constData(), &status) == 0, 0, 0};
#else
    // Windows names no inode through Qt; the bytes tell a change.
    const QFileInfo info(path);
    return {info.exists() || info.isSymLink(), 0, 0};
#endif
}

} // namespace

FileStamp fileStamp(const QString &path, const QByteArray &bytes)
{
    const Found found = look(path);
    return {found.exists, found.device, found.inode, digestOf(bytes)};
}

FileChange changeSince(const FileStamp &stamp, const QString &path)
{
    const Found now = look(path);
    if (!stamp.exists)
        return now.exists ? FileChange::Created : FileChange::None;
    if (!now.exists)
        return FileChange::Removed;
    if (now.device != stamp.device || now.inode != stamp.inode)
        return FileChange::Replaced;
    // The same file: its bytes tell whether it was written since. One that
    // can no longer be read, or grew past what a page can be, has changed.
    const FileBytes file = readPageFile(path);
    return file.bytes && digestOf(*file.bytes) == stamp.digest ? FileChange::None : FileChange::Changed;
}

} // namespace kelf
