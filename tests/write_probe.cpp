// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// One write by the real writer in a process of its own, for the tests that
// need what the test process cannot give itself: a signal at its default,
// another user, a tracer. Writes the empty page's document to the path in
// the first argument; prints "ok" or the reason.
#include "files/safe_replace.h"
#include "wml/page_document.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: kelf_write_probe PATH\n", stderr);
        return 2;
    }
    const kelf::WriteResult result = kelf::replaceFile(QFile::decodeName(argv[1]), kelf::pageDocument(kelf::Page{}));
    std::puts(result.ok ? "ok" : result.reason.toUtf8().constData());
    return result.ok ? 0 : 1;
}
