// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/bounded_read.h"

#include "files/descriptor.h"
#include "files/file_errors.h"
#include "files/file_names.h"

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
const QString kNoPermission = QStringLiteral("Sie darf nicht gelesen werden.");

QString tooLarge() { return QStringLiteral("Sie ist größer als %1 KiB.").arg(kPageFileLimit / 1024); }

} // namespace

#ifdef Q_OS_UNIX

namespace {

// Why the path cannot be looked at or opened for reading.
QString reasonForOpening(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return kMissing;
    case EACCES:
    case EPERM:
        return kNoPermission;
    case ENXIO:
        return kNotRegularFile;
    default:
        return reasonForError(error);
    }
}

} // namespace

FileBytes readPageFile(const QString &path)
{
    if (path.isEmpty())
        return {std::nullopt, kMissing};
    const std::optional<QByteArray> name = encodeFileName(path);
    if (!name)
        return {std::nullopt, kMissing}; // no file can have that name
    // Looked at before it is opened: opening a terminal or a device may do
    // anything (/dev/ptmx makes a new terminal), opening a pipe may block.
    struct stat found {};
    if (::stat(name->constData(), &found) != 0)
        return {std::nullopt, reasonForOpening(errno)};
    if (S_ISDIR(found.st_mode))
        return {std::nullopt, kIsFolder};
    if (!S_ISREG(found.st_mode))
        return {std::nullopt, kNotRegularFile};
    if (found.st_size > kPageFileLimit)
        return {std::nullopt, tooLarge()};

    // Should the name have been given to something else in between, the
    // open must still not wait or take a terminal, and what is read must be
    // what was looked at.
    const Descriptor file(::open(name->constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return {std::nullopt, reasonForOpening(errno)};
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0)
        return {std::nullopt, reasonForError(errno)};
    if (opened.st_dev != found.st_dev || opened.st_ino != found.st_ino || !S_ISREG(opened.st_mode))
        return {std::nullopt, kReplacedMeanwhile};

    // At most one byte past the limit, so that a file that grew since it
    // was looked at is still refused without being read whole.
    QByteArray bytes(kPageFileLimit + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            restartingOnSignals([&] { return ::read(file.get(), bytes.data() + got, size_t(bytes.size() - got)); });
        if (n < 0)
            return {std::nullopt, reasonForError(errno)};
        if (n == 0)
            break;
        got += n;
    }
    if (got > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    bytes.truncate(got);
    return {bytes, {}};
}

#else

FileBytes readPageFile(const QString &path)
{
    if (path.isEmpty())
        return {std::nullopt, kMissing};
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, kMissing};
    if (info.isDir())
        return {std::nullopt, kIsFolder};
    if (!info.isFile())
        return {std::nullopt, kNotRegularFile};
    if (info.size() > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, info.isReadable() ? QStringLiteral("Sie kann nicht geöffnet werden (%1).")
                                                      .arg(file.errorString())
                                                : kNoPermission};
    const QByteArray bytes = file.read(kPageFileLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("Sie konnte nicht gelesen werden (%1).").arg(file.errorString())};
    if (bytes.size() > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    return {bytes, {}};
}

#endif

} // namespace kelf
