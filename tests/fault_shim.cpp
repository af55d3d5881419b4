// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Preloaded into the write probe (LD_PRELOAD) to make the system calls fail
// that a test cannot make fail for real, and to watch the writer's
// temporary file. Each part is switched on by its variable:
//   KELF_FAIL_FOLDER_SYNC=<errno>  fsync of a folder fails with that error
//   KELF_FAIL_FCHOWN=<errno>       every fchown fails with that error
//   KELF_FAIL_READ=<errno>         reading a file named *.wml fails
//   KELF_INTERRUPT=1               the first read of a file named *.wml and
//                                  the first write of a file named .kelf-*
//                                  fail with EINTR, as when a signal
//                                  arrives before a byte has moved
//   KELF_TEMPORARY_LOG=<file>      each write, fchown, fchmod and fsync of a
//                                  file named .kelf-* appends "call mode"
//                                  (the mode the file has before the call)
//   KELF_SWAP_AT_TEMPORARY_SYNC=link|file|create|remove|lock
//                                  when the writer syncs its temporary file,
//                                  KELF_SWAP_NAME moves to <name>.moved and
//                                  a link to it or a file holding "other"
//                                  takes its name; or, for a new file, a
//                                  file holding "other" appears under it;
//                                  or it is removed; or (lock) its folder
//                                  becomes 0555, as if its owner took the
//                                  right to write there away
//   KELF_FAIL_EXCHANGE_BACK=<errno> the second renameat2 that exchanges
//                                  names fails with that error
//   KELF_CLOSE_LOG=<file>          each close that the system refuses as
//                                  closing no descriptor (EBADF) appends
//                                  "EBADF <fd>", each close of a file named
//                                  .kelf-* appends "temporary"
//   KELF_FAIL_RENAMEAT2=<errno>    renameat2 fails with that error, as on a
//                                  file system that cannot exchange names
//   KELF_READ_LOG=<file>           each read of a file named *.wml appends
//                                  "<name in hex> <bytes read>"
//   KELF_SWAP_AFTER_REALPATH=link|file
//                                  once realpath has resolved a *.wml, that
//                                  file moves to <name>.moved and its name
//                                  is given to a symbolic link to it, or to
//                                  a new file holding "other": another
//                                  program's doing between two steps
// And for the reader, another program's doing while it opens a page:
//   KELF_GROW_AT_READ=<n>          before the first read of a file named
//                                  *.wml, n blanks are appended to it
//   KELF_NO_PROC_FD=1              opening /proc/self/fd/* fails with
//                                  ENOENT, as where /proc is not mounted
//   KELF_SWAP_AT_OPEN=file         once, as a file named <name>.wml is
//                                  opened for reading (by its name or
//                                  through /proc/self/fd), it moves to
//                                  <name>-moved.wml and a new file holding
//                                  "other" takes its name first
#include <dlfcn.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h> // RENAME_EXCHANGE
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

template <typename F>
F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int errorFrom(const char *variable)
{
    const char *value = std::getenv(variable);
    return value ? std::atoi(value) : 0;
}

std::string nameOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

bool isTemporary(int fd) { return nameOf(fd).find("/.kelf-") != std::string::npos; }

// Once for each call, with the variable set: the first time it meets a file
// that matches.
bool interruptOnce(bool &done, int fd, bool (*matches)(int))
{
    if (done || !std::getenv("KELF_INTERRUPT") || !matches(fd))
        return false;
    done = true;
    errno = EINTR;
    return true;
}

void logTemporary(const char *call, int fd)
{
    const char *log = std::getenv("KELF_TEMPORARY_LOG");
    if (!log || !isTemporary(fd))
        return;
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        return;
    const int saved = errno;
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%s %04o\n", call, unsigned(status.st_mode & 07777));
        static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
        realWrite(out, line, size_t(n));
        close(out);
    }
    errno = saved;
}

// Another program's doing while the writer is at its temporary file.
void swapLate(int fd)
{
    const char *swap = std::getenv("KELF_SWAP_AT_TEMPORARY_SYNC");
    const char *target = std::getenv("KELF_SWAP_NAME");
    static bool swapped = false;
    if (!swap || !target || swapped || !isTemporary(fd))
        return;
    swapped = true;
    const int saved = errno;
    const std::string name = target, moved = name + ".moved";
    if (std::strcmp(swap, "remove") == 0) {
        unlink(name.c_str());
        errno = saved;
        return;
    }
    if (std::strcmp(swap, "lock") == 0) {
        const std::string folder = name.substr(0, name.rfind('/'));
        chmod(folder.c_str(), 0555);
        errno = saved;
        return;
    }
    if (std::strcmp(swap, "create") != 0 && rename(name.c_str(), moved.c_str()) != 0)
        return;
    if (std::strcmp(swap, "link") == 0) {
        if (symlink(moved.c_str(), name.c_str()) != 0) {
            // No swap then: the file goes back, and the test is told why
            // it sees none, rather than a file that vanished.
            const int failure = errno;
            rename(moved.c_str(), name.c_str());
            std::fprintf(stderr, "fault_shim: no link at %s: %s\n", name.c_str(), std::strerror(failure));
        }
    } else {
        const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out >= 0) {
            static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
            realWrite(out, "other", 5);
            close(out);
        }
    }
    errno = saved;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    logTemporary("fsync", fd);
    swapLate(fd);
    struct stat status = {};
    if (const int error = errorFrom("KELF_FAIL_FOLDER_SYNC");
        error && fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        errno = error;
        return -1;
    }
    return real(fd);
}

int renameat2(int from, const char *fromName, int to, const char *toName, unsigned int flags)
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    if (const int error = errorFrom("KELF_FAIL_RENAMEAT2")) {
        errno = error;
        return -1;
    }
    static int exchanges = 0;
    if (const int error = errorFrom("KELF_FAIL_EXCHANGE_BACK");
        error && (flags & RENAME_EXCHANGE) && ++exchanges == 2) {
        errno = error;
        return -1;
    }
    return real(from, fromName, to, toName, flags);
}

int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    const char *log = std::getenv("KELF_CLOSE_LOG");
    if (!log)
        return real(fd);
    const bool temporary = isTemporary(fd);
    const int result = real(fd);
    const int saved = errno;
    if (result == 0 && !temporary) {
        errno = saved;
        return result;
    }
    char line[64];
    const int n = result != 0 && saved == EBADF ? std::snprintf(line, sizeof line, "EBADF %d\n", fd)
                                                : std::snprintf(line, sizeof line, "temporary\n");
    if (result != 0 && saved != EBADF) {
        errno = saved;
        return result;
    }
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0) {
        static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
        realWrite(out, line, size_t(n));
        real(out);
    }
    errno = saved;
    return result;
}

int fchown(int fd, uid_t owner, gid_t group)
{
    static const auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
    logTemporary("fchown", fd);
    if (const int error = errorFrom("KELF_FAIL_FCHOWN")) {
        errno = error;
        return -1;
    }
    return real(fd, owner, group);
}

int fchmod(int fd, mode_t mode)
{
    static const auto real = next<int (*)(int, mode_t)>("fchmod");
    logTemporary("fchmod", fd);
    return real(fd, mode);
}

ssize_t write(int fd, const void *bytes, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    logTemporary("write", fd);
    static bool interrupted = false;
    if (interruptOnce(interrupted, fd, isTemporary))
        return -1;
    return real(fd, bytes, count);
}

char *realpath(const char *path, char *resolved)
{
    static const auto real = next<char *(*)(const char *, char *)>("realpath");
    char *result = real(path, resolved);
    const char *swap = std::getenv("KELF_SWAP_AFTER_REALPATH");
    static bool swapped = false;
    if (!result || !swap || swapped)
        return result;
    const std::string name = result;
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".wml") != 0)
        return result;
    swapped = true;
    const std::string moved = name + ".moved";
    if (rename(name.c_str(), moved.c_str()) != 0)
        return result;
    if (std::strcmp(swap, "link") == 0) {
        if (symlink(moved.c_str(), name.c_str()) != 0)
            return result;
    } else {
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
            realWrite(fd, "other", 5);
            close(fd);
        }
    }
    return result;
}

namespace {

bool isPage(const std::string &name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".wml") == 0; }

void logRead(int fd, ssize_t got)
{
    const char *log = std::getenv("KELF_READ_LOG");
    if (!log)
        return;
    const std::string name = nameOf(fd);
    if (!isPage(name))
        return;
    const int saved = errno;
    std::string line;
    for (const unsigned char c : name) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        line += hex;
    }
    line += ' ' + std::to_string(got) + '\n';
    const int out = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0) {
        static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
        realWrite(out, line.data(), line.size());
        close(out);
    }
    errno = saved;
}

// Another program appends to the page while the reader is at it.
void growOnce(int fd)
{
    static bool grown = false;
    const int blanks = errorFrom("KELF_GROW_AT_READ");
    if (grown || blanks <= 0)
        return;
    const std::string name = nameOf(fd);
    if (!isPage(name))
        return;
    grown = true;
    const int saved = errno;
    const int out = open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (out >= 0) {
        static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
        const std::string more(size_t(blanks), ' ');
        realWrite(out, more.data(), more.size());
        close(out);
    }
    errno = saved;
}

bool isProcDescriptor(const char *path) { return std::strncmp(path, "/proc/self/fd/", 14) == 0; }

// What the reader's open meets: no /proc, or the name given to another
// file just before. False when the open is to fail.
bool beforeOpen(const char *path, int flags)
{
    if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_PATH))
        return true;
    if (isProcDescriptor(path) && std::getenv("KELF_NO_PROC_FD")) {
        errno = ENOENT;
        return false;
    }
    static bool swapped = false;
    const char *swap = std::getenv("KELF_SWAP_AT_OPEN");
    if (swapped || !swap || std::strcmp(swap, "file") != 0)
        return true;
    std::string name = path;
    if (isProcDescriptor(path)) {
        char target[4096];
        const ssize_t n = readlink(path, target, sizeof target - 1);
        name = n > 0 ? std::string(target, size_t(n)) : std::string();
    }
    if (!isPage(name))
        return true;
    swapped = true;
    const int saved = errno;
    const std::string moved = name.substr(0, name.size() - 4) + "-moved.wml"; // still a page to the read log
    if (rename(name.c_str(), moved.c_str()) == 0) {
        const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out >= 0) {
            static const auto realWrite = next<ssize_t (*)(int, const void *, size_t)>("write");
            realWrite(out, "other", 5);
            close(out);
        }
    }
    errno = saved;
    return true;
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

int open(const char *path, int flags, ...)
{
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!beforeOpen(path, flags))
        return -1;
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    if (!beforeOpen(path, flags))
        return -1;
    return real(path, flags, mode);
}

ssize_t read(int fd, void *bytes, size_t count)
{
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    if (const int error = errorFrom("KELF_FAIL_READ")) {
        if (isPage(nameOf(fd))) {
            errno = error;
            return -1;
        }
    }
    static bool interrupted = false;
    if (interruptOnce(interrupted, fd, [](int file) { return isPage(nameOf(file)); }))
        return -1;
    growOnce(fd);
    const ssize_t got = real(fd, bytes, count);
    logRead(fd, got);
    return got;
}

} // extern "C"
