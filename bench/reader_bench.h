// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>

namespace kelf::bench {

// The reader's benchmark, a program of its own (bench/reader_work.cpp),
// run once: its table, and whether every goal was met, one was missed, or
// it could not count (valgrind missing).
struct ReaderWork {
    enum Outcome { Met, Missed, Skipped } outcome = Missed;
    QString table;
};
ReaderWork runReaderWork(bool shortRun);

} // namespace kelf::bench
