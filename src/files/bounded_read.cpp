// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/bounded_read.h"

#include "files/descriptor.h"
#include "files/file_errors.h"
#include "files/file_names.h"
#include "files/files_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_WIN
#include "files/windows_names.h"

#include <QScopeGuard>

#include <windows.h>
#endif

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
    // The name is resolved first; its last part is then taken without
    // following it and without opening what it names (O_PATH asks no
    // driver), so that a program that swaps the name for a link to a
    // device in between gets a link or the file, never the device opened.
    char *real = ::realpath(name->constData(), nullptr);
    if (!real)
        return {std::nullopt, reasonForOpening(errno)};
    const QByteArray resolved(real);
    std::free(real);
#ifdef O_PATH
    const Descriptor place(::open(resolved.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
#else
    // Without O_PATH (other systems than Linux) the name is looked at, then
    // opened without following; a swap in between is seen afterwards.
    const Descriptor place(-1);
#endif
    struct stat found = {};
    if (place.valid() ? ::fstat(place.get(), &found) != 0 : ::lstat(resolved.constData(), &found) != 0)
        return {std::nullopt, reasonForOpening(errno)};
    if (S_ISLNK(found.st_mode))
        return {std::nullopt, kReplacedMeanwhile}; // resolved a moment ago
    if (S_ISDIR(found.st_mode))
        return {std::nullopt, kIsFolder};
    if (!S_ISREG(found.st_mode))
        return {std::nullopt, kNotRegularFile};
    if (found.st_size > kPageFileLimit)
        return {std::nullopt, tooLarge()};

    // Opened for reading through what was looked at: the system's link to
    // the descriptor names that very file, whatever its name names now.
    // Where /proc is not mounted, the name is opened without following it,
    // and what is read must still be what was looked at.
    int fd = -1;
    if (place.valid()) {
        const QByteArray own = "/proc/self/fd/" + QByteArray::number(place.get());
        fd = ::open(own.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0 && (!place.valid() || errno == ENOENT)) {
        if (place.valid())
            qCDebug(kelfFiles, "no /proc/self/fd here: the name is opened without following it, then compared");
        fd = ::open(resolved.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    }
    const Descriptor file(fd);
    if (!file.valid())
        return {std::nullopt, errno == ELOOP ? kReplacedMeanwhile : reasonForOpening(errno)};
    struct stat opened = {};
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

namespace {

// Why the path cannot be opened for reading.
QString reasonForOpening(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return kMissing;
    case ERROR_ACCESS_DENIED:
        return kNoPermission;
    default:
        return reasonForWindowsError(error);
    }
}

} // namespace

FileBytes readPageFile(const QString &path)
{
    if (path.isEmpty())
        return {std::nullopt, kMissing};
    // A name that Windows would not take, or would take for another one
    // (without its final dot), names no file; a device's is no file either.
    bool device = false;
    if (const QString why = windowsPathRefusal(path, &device); !why.isEmpty())
        return {std::nullopt, why == kIsFolder ? kIsFolder : device ? kNotRegularFile : kMissing};
    const std::wstring name = windowsLongPath(path);
    if (name.empty())
        return {std::nullopt, reasonForOpening(::GetLastError())};
    // Backup semantics open a folder too, so that it is told as one; a
    // device or a pipe is told by its type before a byte is read.
    const HANDLE opened =
        ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {std::nullopt, reasonForOpening(::GetLastError())};
    const auto closeIt = qScopeGuard([&] { ::CloseHandle(opened); });
    if (::GetFileType(opened) != FILE_TYPE_DISK)
        return {std::nullopt, kNotRegularFile};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(opened, &information))
        return {std::nullopt, reasonForWindowsError(::GetLastError())};
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {std::nullopt, kIsFolder};
    if ((quint64(information.nFileSizeHigh) << 32 | information.nFileSizeLow) > quint64(kPageFileLimit))
        return {std::nullopt, tooLarge()};

    // At most one byte past the limit, so that a file that grew since it
    // was looked at is still refused without being read whole.
    QByteArray bytes(kPageFileLimit + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(opened, bytes.data() + got, DWORD(bytes.size() - got), &n, nullptr))
            return {std::nullopt, reasonForWindowsError(::GetLastError())};
        if (n == 0)
            break;
        got += n;
    }
    if (got > kPageFileLimit)
        return {std::nullopt, tooLarge()};
    bytes.truncate(got);
    return {bytes, {}};
}

#endif

} // namespace kelf
