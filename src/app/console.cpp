// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/console.h"

#ifdef Q_OS_WIN
#include "files/descriptor.h"
#endif

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kelf {

#ifdef Q_OS_WIN

namespace {

// The console of the program that started KELF, attached once and kept
// for the rest of the run; nothing when it was started without one (from
// Explorer, say).
HANDLE parentConsole()
{
    static const HANDLE console = [] {
        if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED)
            return INVALID_HANDLE_VALUE; // ERROR_ACCESS_DENIED: attached already
        return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    }();
    return console;
}

void writeToConsole(HANDLE console, const QString &text)
{
    const auto *next = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, next, DWORD(std::min<qsizetype>(left, 8192)), &written, nullptr) || written == 0)
            return;
        next += written;
        left -= written;
    }
}

} // namespace

void writeLine(Channel channel, const QString &text)
{
    const QString line = text + QLatin1Char('\n');
    const HANDLE handle = ::GetStdHandle(channel == Channel::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    // A handle that this process cannot use (none, or the value of a parent
    // that did not pass it on) is of no type.
    const DWORD type = handle && handle != INVALID_HANDLE_VALUE ? ::GetFileType(handle) : FILE_TYPE_UNKNOWN;
    DWORD mode = 0;
    if (type == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode)) {
        writeToConsole(handle, line);
        return;
    }
    // A file, a pipe, NUL; a console's handle passed on to a program not
    // attached to that console takes nothing, and the console is asked.
    if ((type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR) &&
        writeWholly(handle, line.toUtf8()))
        return;
    if (const HANDLE console = parentConsole(); console != INVALID_HANDLE_VALUE)
        writeToConsole(console, line);
}

#else

void writeLine(Channel channel, const QString &text)
{
    std::FILE *stream = channel == Channel::Output ? stdout : stderr;
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

#endif

} // namespace kelf
