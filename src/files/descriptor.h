// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace kelf {

// Closes the descriptor when it goes; close() where the result counts.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// A read or write, made again while a signal interrupts it before it has
// moved a byte (glibc's TEMP_FAILURE_RETRY, which other systems lack).
template <typename Call>
auto restartingOnSignals(Call call)
{
    for (;;) {
        const auto n = call();
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace kelf

#endif

#ifdef Q_OS_WIN
#include <QByteArray>

#include <algorithm>

#include <windows.h>

namespace kelf {

// All of bytes into a file, a pipe or a console, through short writes, at
// most 1 MiB a call (WriteFile counts in a DWORD). False where WriteFile fails (GetLastError() says why) or takes
// nothing (GetLastError() is then ERROR_SUCCESS).
inline bool writeWholly(HANDLE handle, const QByteArray &bytes)
{
    const char *next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteFile(handle, next, DWORD(std::min<qsizetype>(left, 1 << 20)), &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_SUCCESS);
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

} // namespace kelf

#endif
