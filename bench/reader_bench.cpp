// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "reader_bench.h"

#include <QProcess>

namespace kelf::bench {

ReaderWork runReaderWork(bool shortRun)
{
    QProcess work;
    work.setProcessChannelMode(QProcess::MergedChannels);
    work.start(QStringLiteral(READER_WORK), shortRun ? QStringList{QStringLiteral("--short")} : QStringList{});
    if (!work.waitForFinished(600000)) {
        work.kill();
        // Lets the killed process end before its QProcess is destroyed.
        work.waitForFinished();
        return {ReaderWork::Missed, QStringLiteral("the reader's benchmark did not end within 10 minutes")};
    }
    const QString table = QString::fromUtf8(work.readAll());
    // Comes before the exit code, which means nothing after a crash.
    if (work.exitStatus() != QProcess::NormalExit)
        return {ReaderWork::Missed, table + QStringLiteral("the reader's benchmark crashed")};
    switch (work.exitCode()) {
    case 0:
        return {ReaderWork::Met, table};
    // The code reader_work.cpp returns when it cannot count.
    case 77:
        return {ReaderWork::Skipped, table};
    // Covers 1, a missed goal, and 2, a reading that gave an empty result.
    default:
        return {ReaderWork::Missed, table};
    }
}

} // namespace kelf::bench
