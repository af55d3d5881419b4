// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/windows_names.h"

#include "files/file_errors.h"

#include <QDir>
#include <QList>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kelf {

namespace {

const QString kUnencodable = QStringLiteral("Der Pfad enthält ein Zeichen, das das Dateisystem nicht darstellen kann.");

// Both slashes count, since Windows takes either; windowsLongPath turns them all into backslashes
// later.
bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

bool isDriveLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The names Windows keeps for devices, in every folder, whatever follows
// the first dot; blanks before the dot do not count ("nul .txt" is NUL).
bool isDeviceName(QStringView name)
{
    // "com1.tar.gz" leaves "com1", and a name without a dot is taken whole.
    QStringView base = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    while (base.endsWith(u' '))
        base.chop(1);
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    // What is left to find is a three-letter prefix and one digit, so "COM10" and "LPT" pass as
    // ordinary names. The check also makes at(3) below valid.
    if (base.size() != 4)
        return false;
    const QStringView prefix = base.left(3);
    if (prefix.compare(QLatin1String("COM"), Qt::CaseInsensitive) != 0 &&
        prefix.compare(QLatin1String("LPT"), Qt::CaseInsensitive) != 0)
        return false;
    // The digits, and the superscript ones that Windows counts as digits.
    const QChar digit = base.at(3);
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

// Why one name of the path cannot stand in a Windows path, or nothing.
QString nameRefusal(QStringView name)
{
    // These must pass before the test for a final dot, or "..\page.wml" would be refused. As the
    // last name they are caught in windowsPathRefusal, as a folder.
    if (name == u"." || name == u"..")
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("Der Pfad enthält ein Steuerzeichen; Windows erlaubt keines in Datei- oder "
                                  "Ordnernamen.");
        if (QStringView(u"<>:\"|?*").contains(c))
            return QStringLiteral("Der Pfad enthält das Zeichen „%1“, das Windows in Datei- und Ordnernamen nicht "
                                  "erlaubt.")
                .arg(c);
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("Ein Name im Pfad endet auf einen Punkt oder ein Leerzeichen, die Windows weglassen "
                              "und so eine andere Datei schreiben würde.");
    if (isDeviceName(name))
        return QStringLiteral("Der Name „%1“ ist unter Windows einem Gerät vorbehalten; so kann keine Datei und "
                              "kein Ordner heißen.")
            .arg(name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.')).trimmed());
    // Counted in UTF-16 units, so a character stored as a surrogate pair counts as two.
    if (name.size() > 255)
        return reasonForError(ENAMETOOLONG);
    return {};
}

} // namespace

// Works in three passes: bad characters first, then the prefix (drive, share or verbatim), then
// the names one by one. An empty result means no objection. device may be null; it becomes true
// for a "\\.\" path and for a refused last name that is a device's, so "C:\NUL" sets it and
// "NUL\a.txt" does not.
QString windowsPathRefusal(const QString &path, bool *device)
{
    bool ignored = false;
    bool &isDevice = device ? *device : ignored;
    isDevice = false;
    // UTF-16 takes every character, but not half of one.
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || c.unicode() == 0)
            return kUnencodable;
    }
    const qsizetype n = path.size();
    const auto separatorAt = [&](qsizetype k) { return k < n && isSeparator(path.at(k)); };
    const auto driveAt = [&](qsizetype k) { return k + 1 < n && isDriveLetter(path.at(k)) && path.at(k + 1) == u':'; };
    // i is where the names begin. The drive's colon has to be skipped, because nameRefusal refuses
    // a colon anywhere else: "C:a.txt" is split from "a.txt" on.
    qsizetype i = 0;
    bool share = false;
    if (separatorAt(0) && separatorAt(1) && n > 2 && (path.at(2) == u'.' || path.at(2) == u'?') && separatorAt(3)) {
        // The device namespace names no file; the verbatim one takes a
        // drive or a share after it.
        if (path.at(2) == u'.') {
            isDevice = true;
            return kNotRegularFile;
        }
        i = 4;
        // In "\\?\UNC\server\share\a.txt" the server starts at 8; in "\\?\C:\a.txt" the first name
        // starts at 7.
        if (QStringView(path).mid(4, 3).compare(u"UNC", Qt::CaseInsensitive) == 0 && separatorAt(7)) {
            i = 8;
            share = true;
        } else if (driveAt(4) && separatorAt(6)) {
            i = 7;
        } else {
            return kNotRegularFile;
        }
    } else if (QStringView(path).startsWith(u"\\??\\")) {
        return kNotRegularFile;
    } else if (separatorAt(0) && separatorAt(1)) {
        i = 2;
        share = true;
    } else if (driveAt(0)) {
        i = 2;
    }
    QList<QStringView> names;
    // Running while start <= n keeps the empty name after a final separator: "a\" gives "a" and
    // "", which the folder test at the end needs. "C:\a" gives "" and "a"; nameRefusal lets empty
    // names pass.
    for (qsizetype start = i; start <= n;) {
        qsizetype end = start;
        while (end < n && !isSeparator(path.at(end)))
            ++end;
        names.append(QStringView(path).mid(start, end - start));
        start = end + 1;
    }
    if (share) {
        // A share is "\\server\share"; the path goes on inside it.
        if (names.size() < 2 || names.at(0).isEmpty() || names.at(1).isEmpty())
            return QStringLiteral("Der Netzwerkpfad nennt nicht Rechner und Freigabe (\\\\Rechner\\Freigabe\\...).");
        // Server and share keep the same rules as other names, then leave the list, so that a bare
        // "\\server\share" ends with no names and counts as a folder.
        for (const QStringView name : {names.at(0), names.at(1)}) {
            if (const QString why = nameRefusal(name); !why.isEmpty())
                return why;
        }
        names.remove(0, 2);
    }
    for (const QStringView name : std::as_const(names)) {
        if (const QString why = nameRefusal(name); !why.isEmpty()) {
            // Compared by address, not by text, so that an equal name earlier in the path is not
            // taken for the last; the loop must therefore go by reference.
            isDevice = &name == &names.constLast() && isDeviceName(name);
            return why;
        }
    }
    // "folder\", "C:\", "C:", "\\server\share", "..": a folder.
    const QStringView last = names.isEmpty() ? QStringView() : names.constLast();
    if (last.isEmpty() || last == u"." || last == u"..")
        return kIsFolder;
    return {};
}

#ifdef Q_OS_WIN

std::wstring windowsLongPath(const QString &path)
{
    std::wstring given = QDir::toNativeSeparators(path).toStdWString();
    if (given.rfind(L"\\\\?\\", 0) == 0)
        return given;
    // Asked with no buffer, the call returns the size with the closing NUL; the second call
    // returns the length without it. For "C:\a" that is 5, then 4, so a length of size or more
    // means that the path no longer fits.
    const DWORD size = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    // "\\server\share\a" becomes "\\?\UNC\server\share\a": the prefix replaces the two leading
    // backslashes.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// The result has no final backslash, even for a drive's root: "\\?\C:\a" gives "\\?\C:".
// createTemporary adds its own.
std::wstring windowsFolderOf(const std::wstring &longPath) { return longPath.substr(0, longPath.find_last_of(L'\\')); }

#endif

} // namespace kelf
