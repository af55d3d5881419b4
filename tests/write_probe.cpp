// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// One file step by the real code in a process of its own, for the tests
// that need what the test process cannot give itself: a signal at its
// default, another user, a user namespace, a tracer, a system call made to
// fail (tests/fault_shim.cpp). The path is the last argument, as bytes.
//   kelf_write_probe PATH        writes the empty page's document; prints
//                                "ok" or the reason
//   kelf_write_probe --ask PATH  the same through the write button's steps,
//                                the question answered Ja; prints the
//                                warning shown, or "ok" when none is
//   kelf_write_probe --read PATH reads the file as a page file; prints "ok"
//                                or the reason
//   kelf_write_probe --reads N PATH
//                                reads it N times; prints each distinct
//                                answer once with how often it came
#include "files/bounded_read.h"
#include "files/file_names.h"
#include "files/safe_replace.h"
#include "mainwindow/write_request.h"
#include "support/scripted_dialogs.h"
#include "wml/page_document.h"

#include <QMap>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int report(bool ok, const QString &reason)
{
    std::puts(ok ? "ok" : reason.toUtf8().constData());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--reads") == 0) {
        const QString path = kelf::decodeFileName(argv[3]);
        QMap<QString, int> answers;
        for (int i = std::atoi(argv[2]); i > 0; --i) {
            const kelf::FileBytes file = kelf::readPageFile(path);
            ++answers[file.bytes ? QStringLiteral("ok") : file.reason];
        }
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            std::printf("%d %s\n", it.value(), it.key().toUtf8().constData());
        return 0;
    }
    const char *mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && std::strcmp(mode, "--ask") != 0 && std::strcmp(mode, "--read") != 0) {
        std::fputs("usage: kelf_write_probe [--ask | --read | --reads N] PATH\n", stderr);
        return 2;
    }
    const QString path = kelf::decodeFileName(argv[argc - 1]);
    if (std::strcmp(mode, "--read") == 0) {
        const kelf::FileBytes file = kelf::readPageFile(path);
        return report(file.bytes.has_value(), file.reason);
    }
    if (std::strcmp(mode, "--ask") == 0) {
        kelf::ScriptedDialogs dialogs;
        dialogs.answers = {true};
        kelf::writePageOnRequest(nullptr, dialogs, kelf::Page{}, path);
        const bool silent = dialogs.count(kelf::ScriptedDialogs::Kind::Message) == 0;
        return report(silent, silent ? QString() : dialogs.calls.constLast().text);
    }
    const kelf::WriteResult result = kelf::replaceFile(path, kelf::pageDocument(kelf::Page{}));
    return report(result.outcome == kelf::WriteOutcome::Written, result.reason);
}
