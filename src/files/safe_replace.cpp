// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/safe_replace.h"

#include "files/descriptor.h"
#include "files/file_errors.h"
#include "files/file_names.h"
#include "files/files_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include "files/windows_names.h"

#include <QRandomGenerator>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include <windows.h>
#endif

namespace kelf {

namespace {

const QString kNoName = QStringLiteral("Es ist kein Dateiname angegeben.");
const QString kIncomplete = QStringLiteral("Die Datei ist unvollständig.");
const QString kNulInPath = QStringLiteral("Der Pfad enthält ein Nullzeichen; so kann keine Datei heißen.");
const QString kUnencodable = QStringLiteral("Der Pfad enthält ein Zeichen, das das Dateisystem nicht darstellen kann.");

// The system takes a path's bytes only up to the first NUL, so a NUL would
// make KELF write a file of another name than the one in the box; a
// character that the file system's encoding cannot carry would do the same.
QString unusablePathReason(const QString &path)
{
    if (path.contains(QChar(0)))
        return kNulInPath;
    if (!encodeFileName(path))
        return kUnencodable;
    return {};
}

} // namespace

#ifdef Q_OS_UNIX

// QSaveFile cannot do what the writer must here: its temporary name is the
// target's plus six characters, too long beside a name of 249 bytes or
// more; it syncs the file but not the folder; and it does not keep owner
// and group. So the POSIX steps are done by hand.
namespace {

const QString kCreatedMeanwhile =
    QStringLiteral("Unter diesem Namen hat währenddessen ein anderes Programm etwas angelegt.");
const QString kDanglingLink = QStringLiteral("Der Pfad ist eine Verknüpfung auf eine Datei, die es nicht gibt.");

// Under a file-size limit (RLIMIT_FSIZE) a write beyond it raises SIGXFSZ,
// which by default ends the program and takes the page on screen with it.
// Ignored, the write fails with EFBIG like any other failing write. It is
// set here, around the writing, rather than once at start-up, so that
// every caller of the writer is covered whatever it did to the signal
// before; the previous handling is given back afterwards.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous_);
    }
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction previous_ = {};
};

// Where the document goes: a folder and a name in it, or why not at all.
// A symbolic link is followed, as QSaveFile does, so that the link stays and
// the file it points to gets the page.
struct Target {
    QByteArray folder, name;
    bool exists = false;
    QString refusal;
    dev_t device = 0; // the file found, when it exists
    ino_t inode = 0;
};

Target locate(const QByteArray &path)
{
    Target target;
    QByteArray resolved = path;
    struct stat status = {};
    // stat, never open: opening a named pipe blocks until a reader comes,
    // and opening a device may do anything.
    if (::stat(path.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return {{}, {}, false, kIsFolder};
        if (!S_ISREG(status.st_mode))
            return {{}, {}, false, kNotRegularFile};
        char *real = ::realpath(path.constData(), nullptr);
        if (!real)
            return {{}, {}, false, reasonForError(errno)};
        resolved = real;
        std::free(real);
        target.exists = true;
        target.device = status.st_dev;
        target.inode = status.st_ino;
    } else if (errno != ENOENT) {
        return {{}, {}, false, reasonForError(errno)};
    } else if (::lstat(path.constData(), &status) == 0) {
        return {{}, {}, false, kDanglingLink};
    }
    const qsizetype slash = resolved.lastIndexOf('/');
    target.folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : resolved.left(slash);
    target.name = resolved.mid(slash + 1);
    if (target.name.isEmpty()) // "folder/"
        target.refusal = kIsFolder;
    return target;
}

// The rename below needs only the folder's permission and would replace
// even a file the user may not change, so ask the system about the file
// itself: opening it for appending asks and changes nothing. O_NONBLOCK
// keeps a file that became a pipe since locate() from blocking; the name
// is resolved already, so O_NOFOLLOW and the comparison with what locate()
// found make sure that the file probed, whose owner and mode the new file
// takes, is the file that the rename replaces. Fills in its status.
QString probeWritable(int folder, const Target &target, struct stat *status)
{
    const Descriptor file(::openat(folder, target.name.constData(),
                                   O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid())
        return errno == ELOOP ? kReplacedMeanwhile : reasonForError(errno);
    if (::fstat(file.get(), status) != 0)
        return reasonForError(errno);
    if (!S_ISREG(status->st_mode))
        return kNotRegularFile;
    if (status->st_dev != target.device || status->st_ino != target.inode)
        return kReplacedMeanwhile;
    return {};
}

// A short hidden name of its own, created exclusively beside the target.
int createTemporary(int folder, mode_t mode, QByteArray *name)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = ".kelf-";
        for (int i = 0; i < 8; ++i)
            candidate += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd =
            ::openat(folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *name = candidate;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// All of bytes, through short writes and interruptions.
QString writeAll(int fd, const QByteArray &bytes)
{
    const FileSizeSignalIgnored noSignal;
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = restartingOnSignals([&] { return ::write(fd, next, size_t(left)); });
        if (n < 0)
            return reasonForError(errno);
        if (n == 0)
            return kIncomplete;
        next += n;
        left -= n;
    }
    return {};
}

// The ways a system says that a file's owner or group cannot be given:
// an ordinary user may not give a file away (EPERM); in a user namespace
// (rootless containers) the old owner may have no id there (EINVAL); some
// file systems have no owners at all (ENOTSUP, ENOSYS).
bool cannotKeepOwner(int error)
{
    return error == EPERM || error == EINVAL || error == ENOTSUP || error == ENOSYS
#if EOPNOTSUPP != ENOTSUP
           || error == EOPNOTSUPP
#endif
        ;
}

// The new file takes the old one's owner, group and permission bits: both
// where the system lets the user give them, else the group alone if the
// user belongs to it, else the file is the user's as any new file is.
// Nothing is asked where the new file has them already (the usual case of
// one's own file). Set-user-ID and set-group-ID are not carried over, as
// editors do, so that a rewritten file never gains privileges by being
// written.
QString keepOwnerAndMode(int fd, const struct stat &old)
{
    struct stat now = {};
    if (::fstat(fd, &now) != 0)
        return reasonForError(errno);
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (!cannotKeepOwner(errno))
            return reasonForError(errno);
        if (now.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0 && !cannotKeepOwner(errno))
            return reasonForError(errno);
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0)
        return reasonForError(errno);
    return {};
}

// Puts the temporary file in the target's place, unless another program
// has put something else there since the target was found: for an
// existing target, the two names are exchanged in one step and what then
// stands under the temporary name is checked to be the file found; if it
// is not, the exchange is undone and nothing is replaced. A new target's
// name must still be free. Where the system or the file system cannot
// exchange names (before Linux 3.15, or on some network file systems),
// the target is checked once more right before the rename, which leaves
// only the moment between the check and the rename open.
QString putInPlace(int folder, const QByteArray &temporaryName, const Target &target, bool *othersFileMoved)
{
    const char *from = temporaryName.constData();
    const char *to = target.name.constData();
    const auto isTarget = [&](const char *name) {
        struct stat now = {};
        return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) &&
               now.st_dev == target.device && now.st_ino == target.inode;
    };
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    if (::renameat2(folder, from, folder, to, target.exists ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
        if (!target.exists)
            return {};
        if (isTarget(from)) {
            ::unlinkat(folder, from, 0); // the old file, now under the temporary name
            return {};
        }
        // Back as the other program left it; the caller removes the new file.
        // Should the way back fail, the temporary name holds the other
        // program's file: it must stay, and the user learn where each is.
        if (::renameat2(folder, from, folder, to, RENAME_EXCHANGE) != 0) {
            *othersFileMoved = true;
            return reasonForError(errno);
        }
        return kReplacedMeanwhile;
    }
    if (errno == EEXIST || (errno == ENOENT && target.exists))
        return target.exists ? kReplacedMeanwhile : kCreatedMeanwhile;
    const int exchangeError = errno;
    if (exchangeError != EINVAL && exchangeError != ENOSYS && exchangeError != ENOTSUP)
        return reasonForError(exchangeError);
    // The error's name, not strerror's words, which follow the locale.
    qCDebug(kelfFiles, "names cannot be exchanged here (renameat2: %s): checked once more, then renamed",
            exchangeError == EINVAL   ? "EINVAL"
            : exchangeError == ENOSYS ? "ENOSYS"
                                      : "ENOTSUP");
#endif
    if (target.exists ? !isTarget(to) : ::faccessat(folder, to, F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        return target.exists ? kReplacedMeanwhile : kCreatedMeanwhile;
    if (::renameat(folder, from, folder, to) != 0)
        return reasonForError(errno);
    return {};
}

WriteResult replaceOnPosix(const QByteArray &path, const QByteArray &bytes)
{
    const Target target = locate(path);
    if (!target.refusal.isEmpty())
        return {WriteOutcome::NotWritten, target.refusal};
    const Descriptor folder(::open(target.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return {WriteOutcome::NotWritten, reasonForError(errno)};
    struct stat old = {};
    if (target.exists) {
        if (const QString why = probeWritable(folder.get(), target, &old); !why.isEmpty())
            return {WriteOutcome::NotWritten, why};
    }

    // A replacement stays private until it has the old file's mode; a new
    // file gets the mode any new file gets (0666 less the umask).
    QByteArray temporaryName;
    Descriptor temporary(createTemporary(folder.get(), target.exists ? 0600 : 0666, &temporaryName));
    if (!temporary.valid())
        return {WriteOutcome::NotWritten, reasonForError(errno)};
    QString why = writeAll(temporary.get(), bytes);
    if (why.isEmpty() && target.exists)
        why = keepOwnerAndMode(temporary.get(), old);
    if (why.isEmpty() && ::fsync(temporary.get()) != 0)
        why = reasonForError(errno);
    if (why.isEmpty() && temporary.close() != 0)
        why = reasonForError(errno);
    bool othersFileMoved = false;
    if (why.isEmpty())
        why = putInPlace(folder.get(), temporaryName, target, &othersFileMoved);
    const QString temporaryPath = decodeFileName(target.folder + '/' + temporaryName);
    if (othersFileMoved)
        return {WriteOutcome::NotWritten, why, {}, temporaryPath};
    if (!why.isEmpty()) {
        // The unfinished copy goes; where the folder no longer lets it go,
        // the user learns its name.
        if (::unlinkat(folder.get(), temporaryName.constData(), 0) != 0 && errno != ENOENT)
            return {WriteOutcome::NotWritten, why, temporaryPath, {}};
        return {WriteOutcome::NotWritten, why};
    }

    // The new name is on disk only once the folder is. A file system that
    // cannot sync a folder says EINVAL; there is nothing more to do there.
    if (::fsync(folder.get()) != 0) {
        if (errno != EINVAL)
            return {WriteOutcome::FolderNotSynced, reasonForError(errno)};
        qCDebug(kelfFiles, "the file system cannot sync the folder %s (EINVAL): the page is written",
                target.folder.constData());
    }
    return {WriteOutcome::Written, {}};
}

} // namespace

#else

// QSaveFile would do the steps, but it says why in Qt's English texts and
// renames without write-through; so the Windows steps are done by hand:
// a hidden temporary file beside the target, written through to the disk,
// then moved over the target in one step (MoveFileExW), which either
// replaces the old file whole or leaves it as it was.
namespace {

const QString kCreatedMeanwhile =
    QStringLiteral("Unter diesem Namen hat währenddessen ein anderes Programm etwas angelegt.");
const QString kDanglingLink = QStringLiteral("Der Pfad ist eine Verknüpfung auf eine Datei, die es nicht gibt.");

QString lastReason() { return reasonForWindowsError(::GetLastError()); }

// Closes the handle when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool close()
    {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
    }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Where the page goes: the file a link there points to, as the POSIX
// writer follows one; whether it exists, and its attributes.
struct Target {
    std::wstring name;
    bool exists = false;
    DWORD attributes = 0;
    QString refusal;
};

// Windows says "path not found" also where a file stands in the path as a
// folder; the nearest part that exists tells which.
QString missingPathReason(const std::wstring &name)
{
    for (std::wstring part = windowsFolderOf(name); part.size() > 7; part = windowsFolderOf(part)) {
        const DWORD attributes = ::GetFileAttributesW(part.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return reasonForError(attributes & FILE_ATTRIBUTE_DIRECTORY ? ENOENT : ENOTDIR);
    }
    return reasonForError(ENOENT);
}

Target locate(const QString &path)
{
    Target target;
    target.name = windowsLongPath(path);
    if (target.name.empty())
        return {{}, false, 0, lastReason()};
    target.attributes = ::GetFileAttributesW(target.name.c_str());
    if (target.attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PATH_NOT_FOUND)
            return {{}, false, 0, missingPathReason(target.name)};
        if (error != ERROR_FILE_NOT_FOUND)
            return {{}, false, 0, reasonForWindowsError(error)};
        return target;
    }
    if (target.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // Opened without access, only to learn where the link leads.
        const Handle link(::CreateFileW(target.name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!link.valid()) {
            const DWORD error = ::GetLastError();
            return {{},
                    false,
                    0,
                    error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? kDanglingLink
                                                                                   : reasonForWindowsError(error)};
        }
        std::wstring final(32768, L'\0');
        const DWORD length = ::GetFinalPathNameByHandleW(link.get(), final.data(), DWORD(final.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0 || length >= final.size())
            return {{}, false, 0, lastReason()};
        final.resize(length);
        target.name = final;
        target.attributes = ::GetFileAttributesW(target.name.c_str());
        if (target.attributes == INVALID_FILE_ATTRIBUTES)
            return {{}, false, 0, lastReason()};
    }
    if (target.attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {{}, false, 0, kIsFolder};
    target.exists = true;
    return target;
}

// The move below needs only the folder's permission and would replace
// even a file the user may not change (or a read-only one, for some
// systems), so ask about the file itself: opening it for appending asks and
// changes nothing. A device or a pipe is no file to replace.
QString probeWritable(const Target &target)
{
    // Said by the attribute, whoever asks (under Wine a superuser could open
    // the file anyway).
    if (target.attributes & FILE_ATTRIBUTE_READONLY)
        return reasonForWindowsError(ERROR_ACCESS_DENIED);
    const Handle file(::CreateFileW(target.name.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return lastReason();
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return kNotRegularFile;
    return {};
}

// A short hidden name of its own, created exclusively beside the target;
// every write goes through to the disk.
HANDLE createTemporary(const std::wstring &folder, std::wstring *name)
{
    static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring candidate = folder + L"\\.kelf-";
        for (int i = 0; i < 8; ++i)
            candidate += letters[QRandomGenerator::global()->bounded(int(std::size(letters) - 1))];
        const HANDLE file = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file != INVALID_HANDLE_VALUE ||
            (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)) {
            *name = candidate;
            return file;
        }
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

WriteResult replaceOnWindows(const QString &path, const QByteArray &bytes)
{
    if (const QString why = windowsPathRefusal(path); !why.isEmpty())
        return {WriteOutcome::NotWritten, why};
    const Target target = locate(path);
    if (!target.refusal.isEmpty())
        return {WriteOutcome::NotWritten, target.refusal};
    if (target.exists) {
        if (const QString why = probeWritable(target); !why.isEmpty())
            return {WriteOutcome::NotWritten, why};
    }

    std::wstring temporaryName;
    Handle temporary(createTemporary(windowsFolderOf(target.name), &temporaryName));
    if (!temporary.valid())
        return {WriteOutcome::NotWritten, lastReason()};
    QString why;
    if (!writeWholly(temporary.get(), bytes))
        why = ::GetLastError() != ERROR_SUCCESS ? lastReason() : kIncomplete;
    if (why.isEmpty() && !::FlushFileBuffers(temporary.get()))
        why = lastReason();
    if (why.isEmpty() && !temporary.close())
        why = lastReason();
    // The new file shows as the old one did (hidden, say), a new one as any.
    constexpr DWORD kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = target.exists ? target.attributes & kept : FILE_ATTRIBUTE_ARCHIVE;
    if (why.isEmpty() && !::SetFileAttributesW(temporaryName.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL))
        why = lastReason();
    // Without MOVEFILE_REPLACE_EXISTING a name taken meanwhile is not
    // replaced; the move is on the disk when it returns.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (target.exists ? MOVEFILE_REPLACE_EXISTING : 0);
    if (why.isEmpty() && !::MoveFileExW(temporaryName.c_str(), target.name.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        why = !target.exists && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
                  ? kCreatedMeanwhile
                  : reasonForWindowsError(error);
    }
    if (!why.isEmpty()) {
        temporary.close();
        ::DeleteFileW(temporaryName.c_str());
        return {WriteOutcome::NotWritten, why};
    }
    return {WriteOutcome::Written, {}};
}

} // namespace

#endif

WriteResult replaceFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return {WriteOutcome::NotWritten, kNoName};
    if (const QString why = unusablePathReason(path); !why.isEmpty())
        return {WriteOutcome::NotWritten, why};
#ifdef Q_OS_UNIX
    return replaceOnPosix(*encodeFileName(path), bytes);
#else
    return replaceOnWindows(path, bytes);
#endif
}

} // namespace kelf
