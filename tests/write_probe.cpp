// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// One write by the real writer in a process of its own, for the tests that
// need what the test process cannot give itself: a signal at its default,
// another user, a tracer, a system call made to fail (tests/fault_shim.cpp).
// Writes the empty page's document to the path in the last argument and
// prints "ok" or the reason. With --ask the write goes through the write
// button's steps, the question answered Ja, and prints the warning shown,
// or "ok" when none is.
#include "files/safe_replace.h"
#include "mainwindow/write_request.h"
#include "support/scripted_dialogs.h"
#include "wml/page_document.h"

#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    const bool ask = argc == 3 && std::strcmp(argv[1], "--ask") == 0;
    if (argc != 2 && !ask) {
        std::fputs("usage: kelf_write_probe [--ask] PATH\n", stderr);
        return 2;
    }
    const QString path = QFile::decodeName(argv[argc - 1]);
    if (ask) {
        kelf::ScriptedDialogs dialogs;
        dialogs.answers = {true};
        kelf::writePageOnRequest(nullptr, dialogs, kelf::Page{}, path);
        if (dialogs.count(kelf::ScriptedDialogs::Kind::Message) == 0) {
            std::puts("ok");
            return 0;
        }
        std::puts(dialogs.calls.constLast().text.toUtf8().constData());
        return 1;
    }
    const kelf::WriteResult result = kelf::replaceFile(path, kelf::pageDocument(kelf::Page{}));
    const bool written = result.outcome == kelf::WriteOutcome::Written;
    std::puts(written ? "ok" : result.reason.toUtf8().constData());
    return written ? 0 : 1;
}
