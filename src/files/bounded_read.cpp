// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/bounded_read.h"

#include "files/file_errors.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelf {

namespace {

const QString kMissing = QStringLiteral("Sie ist nicht vorhanden.");
const QString kFolder = reasonForError(EISDIR);
const QString kNoPermission = QStringLiteral("Sie darf nicht gelesen werden.");

QString tooLarge() { return QStringLiteral("Sie ist größer als %1 KiB.").arg(kPageFileLimit / 1024); }

// Reads at most one byte past the limit, so that a file that grew since it
// was looked at is still refused without being read whole.
FileBytes readOpened(QFile &file)
{
    const QByteArray bytes = file.read(kPageFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Sie konnte nicht gelesen werden (%1).").arg(file.errorString())};
    if (bytes.size() > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    return {bytes, {}};
}

} // namespace

FileBytes readPageFile(const QString &path)
{
    if (path.isEmpty())
        return {std::nullopt, kMissing};
#ifdef Q_OS_UNIX
    // Opened without waiting, and looked at through the open handle: a pipe
    // must not block the window, and what was looked at is what is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {std::nullopt, kMissing};
        if (error == EACCES || error == EPERM)
            return {std::nullopt, kNoPermission};
        if (error == ENXIO)
            return {std::nullopt, kNotRegularFile};
        return {std::nullopt, reasonForError(error)};
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        return {std::nullopt, folder ? kFolder : kNotRegularFile};
    }
    if (status.st_size > kPageFileLimit) {
        ::close(fd);
        return {std::nullopt, tooLarge()};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {std::nullopt, QStringLiteral("Sie kann nicht geöffnet werden (%1).").arg(file.errorString())};
    }
    return readOpened(file);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, kMissing};
    if (info.isDir())
        return {std::nullopt, kFolder};
    if (!info.isFile())
        return {std::nullopt, kNotRegularFile};
    if (info.size() > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, info.isReadable() ? QStringLiteral("Sie kann nicht geöffnet werden (%1).")
                                                      .arg(file.errorString())
                                                : kNoPermission};
    return readOpened(file);
#endif
}

} // namespace kelf
