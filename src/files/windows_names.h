// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

#ifdef Q_OS_WIN
#include <string>
#endif

namespace kelf {

// Why Windows would not write the file that path names, or would write it
// under another name, in German; empty when the path is a Windows path to a
// file that Windows takes as it stands. Windows names are UTF-16, and
// NTFS takes any character in them but a few: "\" and "/" separate, a drive
// ("C:\", "C:") or a share ("\\server\share\") may lead; a name may hold
// none of < > : " | ? * and no control character (":" would name a stream
// of the file, "*" and "?" are patterns); a name that ends in a dot or a
// blank loses them (so "seite.wml." would be written as "seite.wml"); CON,
// PRN, AUX, NUL, COM0-9, LPT0-9 name devices, with any extension ("aux.wml"
// is the device AUX); a name has at most 255 UTF-16 code units. A path in
// the device namespace ("\\.\") names no file; "\\?\" takes a drive or a
// share after it, under the same rules. Pure text: asked on every system,
// used where the system is Windows. device, when given, tells whether the
// path names a device (its last name is one, or it is in the device
// namespace): a reader finds something there, but no file.
QString windowsPathRefusal(const QString &path, bool *device = nullptr);

#ifdef Q_OS_WIN
// The path made absolute as Windows does (against the current folder of its
// drive), in the verbatim form ("\\?\C:\...", "\\?\UNC\server\share\...")
// that the system takes as it stands and beyond MAX_PATH; empty, with
// GetLastError() set, where Windows cannot make it absolute. For a path
// that windowsPathRefusal took.
std::wstring windowsLongPath(const QString &path);

// The folder that holds the file of a path from windowsLongPath.
std::wstring windowsFolderOf(const std::wstring &longPath);
#endif

} // namespace kelf
