// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "files/windows_names.h"

#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelf {

#ifdef Q_OS_UNIX

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // a byte b >= 0x80 stands as U+DC00 + b

// The length of the well-formed UTF-8 sequence at bytes[i], or 0: no
// overlong forms, no surrogates, nothing above U+10FFFF.
int sequenceLength(const QByteArray &bytes, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < bytes.size() ? uchar(bytes[k]) : 0; };
    const uchar lead = at(i);
    const auto continuation = [&](qsizetype k, uchar low = 0x80, uchar high = 0xBF) {
        return at(k) >= low && at(k) <= high;
    };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace

QString decodeFileName(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = sequenceLength(bytes, i);
        if (length == 0) {
            name += QChar(char16_t(kEscapeBase + uchar(bytes[i])));
            ++i;
            continue;
        }
        // The code point itself, never QString::fromUtf8 on the piece: that
        // drops a U+FEFF at its start as a byte-order mark, and
        // "bom\u{FEFF}.wml" would become "bom.wml", another file.
        static constexpr uchar kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        char32_t point = uchar(bytes[i]) & kLeadBits[length];
        for (int k = 1; k < length; ++k)
            point = (point << 6) | (uchar(bytes[i + k]) & 0x3F);
        name += QChar::fromUcs4(point);
        i += length;
    }
    return name;
}

std::optional<QByteArray> encodeFileName(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.unicode() == 0)
            return std::nullopt;
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            bytes += path.mid(i, 2).toUtf8();
            ++i;
        } else if (c.isSurrogate()) {
            if (c.unicode() < kEscapeBase + 0x80 || c.unicode() > kEscapeBase + 0xFF)
                return std::nullopt;
            bytes += char(c.unicode() - kEscapeBase);
        } else {
            bytes += QString(c).toUtf8();
        }
    }
    // Escaped bytes that together are UTF-8 after all would name the file
    // that the decoded text names, not this one.
    if (decodeFileName(bytes) != path)
        return std::nullopt;
    return bytes;
}

namespace {

QByteArray workingFolder()
{
    QByteArray folder;
    if (char *current = ::getcwd(nullptr, 0)) {
        folder = current;
        std::free(current);
    } else {
        folder = QFile::encodeName(QDir::currentPath());
    }
    return folder;
}

// The absolute name the system itself takes for name: "." and empty parts
// go, and ".." goes back one folder, as the system goes back: from where a
// link leads, not from the link's own folder ("lnk/.." is the parent of
// lnk's target). Where the system could not go on (a part that is missing
// or no folder), the rest stays as written, so that the name still fails
// as the system would fail it instead of naming some other file.
QByteArray resolvedAsTheSystemDoes(const QByteArray &absolute)
{
    QByteArray taken;
    bool literal = false;
    for (const QByteArray &part : absolute.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part != ".." || literal) {
            taken += '/' + part;
            continue;
        }
        struct stat status = {};
        const QByteArray here = taken.isEmpty() ? QByteArray("/") : taken;
        if (::lstat(here.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
            if (char *real = ::realpath(here.constData(), nullptr)) {
                taken = real;
                std::free(real);
                if (taken == "/")
                    taken.clear();
            }
        }
        const QByteArray resolved = taken.isEmpty() ? QByteArray("/") : taken;
        if (::stat(resolved.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            literal = true;
            taken += "/..";
            continue;
        }
        taken.truncate(std::max<qsizetype>(taken.lastIndexOf('/'), 0));
    }
    return taken.isEmpty() ? QByteArray("/") : taken;
}

} // namespace

QString absoluteFileName(const QString &path)
{
    const std::optional<QByteArray> name = encodeFileName(path);
    if (!name) // no file has that name; shown cleaned all the same
        return QDir::cleanPath(
            path.startsWith(QLatin1Char('/')) ? path : decodeFileName(workingFolder()) + QLatin1Char('/') + path);
    return decodeFileName(resolvedAsTheSystemDoes(name->startsWith('/') ? *name : workingFolder() + '/' + *name));
}

bool isNewFile(const QString &path)
{
    const std::optional<QByteArray> name = encodeFileName(absoluteFileName(path));
    if (!name || path.isEmpty())
        return false;
    struct stat status = {};
    if (::lstat(name->constData(), &status) == 0 || errno != ENOENT)
        return false;
    const qsizetype slash = name->lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : name->left(slash);
    return ::stat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

#else

// Windows names are UTF-16: where bytes stand for a name (a dropped file's
// URL, an argument), they are its UTF-8. Not the ANSI code page of
// QFile::encodeName, which holds few of the characters a name may have.
QString decodeFileName(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

std::optional<QByteArray> encodeFileName(const QString &path)
{
    // A NUL, or half a character, which UTF-8 cannot carry: no name has it.
    const QByteArray bytes = path.toUtf8();
    if (path.contains(QChar(0)) || QString::fromUtf8(bytes) != path)
        return std::nullopt;
    return bytes;
}

QString absoluteFileName(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

bool isNewFile(const QString &path)
{
    if (path.isEmpty() || !windowsPathRefusal(path).isEmpty())
        return false;
    const std::wstring name = windowsLongPath(path);
    if (name.empty())
        return false;
    // The name itself, not what a link there points to: a link that points
    // nowhere is no new file.
    if (::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    const DWORD folder = ::GetFileAttributesW(windowsFolderOf(name).c_str());
    return folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY);
}

#endif

} // namespace kelf
