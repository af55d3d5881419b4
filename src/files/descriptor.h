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
