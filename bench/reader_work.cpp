// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The page reader's work on the crafted files (bench/crafted_files.h), each
// at 16 and 64 KiB, counted in instructions by callgrind: a count does not
// change with the machine's load, as a time does. Each kind is counted in a
// callgrind run of its own, several at once; the wall times are measured
// afterwards, without callgrind, the two sizes in turn, and reported beside.
//   kelf_reader_work [--short]  counts, times (3 runs a size, 21 without
//                               --short) and judges; ends 0 when every goal
//                               is met, 1 when one is missed, 77 when
//                               valgrind is not installed
//   kelf_reader_work --count N  (under callgrind) reads kind N (the anchor
//                               for -1, the quote for -2) at both sizes,
//                               one dump each
// The goals: for every kind, the work at 64 KiB at most 5 times that at
// 16 KiB, and at most kMostTimesAnchor times the work of an honest page of
// 64 KiB that opens (the anchor, measured in the same run), which keeps a
// crafted file of 64 KiB well under 20 ms; and a refusal's quote of a value
// of 64 KiB as cheap as one of 16 KiB (within 10 %): both show 40 characters.
#include "crafted_files.h"

#include "wml/page_reader.h"
#include "wml/reasons.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// Callgrind cannot run a program built with the address sanitizer.
#if __has_include(<valgrind/callgrind.h>) && !defined(__SANITIZE_ADDRESS__)
#include <valgrind/callgrind.h>
#define KELF_HAS_CALLGRIND 1
#endif

using namespace kelf;

namespace {

constexpr qsizetype kSizes[2] = {16 * 1024, 64 * 1024};
constexpr double kMostRatio = 5;
constexpr double kMostTimesAnchor = 4;
// Below this the reader refused the file at its first bytes, whatever its
// size: a ratio of two such counts says nothing about growth.
constexpr qint64 kAtOnce = 100000;
// A message quotes 40 characters of a value, however long it is.
constexpr double kMostQuoteRatio = 1.1;
constexpr int kSkipped = 77;
// Callgrind runs at once; the suite reserves as many processors for it.
constexpr int kJobs = 4;

// Besides the crafted kinds, two of their own: the anchor, and the quote of
// a long value in a refusal's message alone, which costs what the message
// shows, whatever the value's size.
constexpr int kAnchor = -1;
constexpr int kQuote = -2;

QByteArray fileOf(int kind, qsizetype size)
{
    if (kind == kAnchor)
        return bench::anchorFile(size);
    if (kind == kQuote)
        return QByteArray(size, 'a');
    return bench::crafted(bench::craftedFiles().at(size_t(kind)), size);
}

const char *nameOf(int kind)
{
    if (kind == kAnchor)
        return "anchor: a page that opens";
    if (kind == kQuote)
        return "quote of a long value in a refusal";
    return bench::craftedFiles().at(size_t(kind)).name;
}

// What is counted and timed: the file read as a page, or the value quoted.
QString work(int kind, const QByteArray &bytes)
{
    if (kind == kQuote)
        return reasons::cardId(QString::fromLatin1(bytes));
    const PageReading reading = readPage(bytes);
    return reading.page ? QStringLiteral("opens") : reading.reason;
}

int count(int kind)
{
#ifdef KELF_HAS_CALLGRIND
    QByteArray files[2] = {fileOf(kind, kSizes[0]), fileOf(kind, kSizes[1])};
    // The quoted value is made a string before counting, as the reader has it.
    const QString values[2] = {QString::fromLatin1(files[0]), QString::fromLatin1(files[1])};
    CALLGRIND_START_INSTRUMENTATION;
    // Once unmeasured: the first reading sets up what every later one uses.
    (void)work(kind, files[0]);
    for (int s = 0; s < 2; ++s) {
        CALLGRIND_ZERO_STATS;
        const QString result = kind == kQuote ? reasons::cardId(values[s]) : work(kind, files[s]);
        CALLGRIND_DUMP_STATS_AT("reading");
        if (result.isEmpty())
            return 1;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
#else
    Q_UNUSED(kind);
    std::fputs("built without valgrind's header (Debian package valgrind)\n", stderr);
    return kSkipped;
#endif
}

// The instructions of a dump: its "totals:" (or "summary:") line.
qint64 instructionsIn(const QString &dump)
{
    QFile file(dump);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("totals:") || line.startsWith("summary:"))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct Kind {
    int index;
    qint64 instructions[2] = {-1, -1};
    double ms[2] = {};
    QString error;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("--count"))
        return count(args.at(1).toInt());
    const bool shortRun = args.contains(QLatin1String("--short"));

#ifndef KELF_HAS_CALLGRIND
    std::puts("Skipped: built without valgrind's header (Debian package valgrind), or with the address sanitizer");
    return kSkipped;
#else
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::puts("Skipped: valgrind is not installed (Debian package valgrind)");
        return kSkipped;
    }
    QTemporaryDir dir;
    std::vector<Kind> kinds;
    kinds.push_back({kAnchor});
    kinds.push_back({kQuote});
    for (int i = 0; i < int(bench::craftedFiles().size()); ++i)
        kinds.push_back({i});

    // Each kind in a callgrind run of its own, a few at a time.
    const int jobs = std::clamp(QThread::idealThreadCount(), 1, kJobs);
    std::vector<std::unique_ptr<QProcess>> running(kinds.size());
    size_t next = 0, done = 0;
    const auto start = [&](size_t k) {
        auto &p = running[k];
        p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        const QString out = dir.filePath(QStringLiteral("kind%1.out").arg(k));
        p->start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                            QStringLiteral("--callgrind-out-file=") + out, app.applicationFilePath(),
                            QStringLiteral("--count"), QString::number(kinds[k].index)});
    };
    while (done < kinds.size()) {
        while (next < kinds.size() && next - done < size_t(jobs))
            start(next++);
        auto &p = running[done];
        Kind &kind = kinds[done];
        if (!p->waitForFinished(300000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            kind.error = QStringLiteral("callgrind run failed: ") + QString::fromLocal8Bit(p->readAll()).right(800);
        } else {
            const QString out = dir.filePath(QStringLiteral("kind%1.out").arg(done));
            for (int s = 0; s < 2; ++s)
                kind.instructions[s] = instructionsIn(out + QLatin1Char('.') + QString::number(s + 1));
            if (kind.instructions[0] < 0 || kind.instructions[1] < 0)
                kind.error = QStringLiteral("no counts in ") + QDir(dir.path()).entryList().join(QLatin1Char(' '));
        }
        p.reset();
        ++done;
    }

    // Wall times beside: the two sizes of each kind in turn, so that a change
    // of the machine's load hits both alike.
    const int runs = shortRun ? 3 : 21;
    for (Kind &kind : kinds) {
        const QByteArray files[2] = {fileOf(kind.index, kSizes[0]), fileOf(kind.index, kSizes[1])};
        std::vector<double> times[2];
        for (int r = 0; r < runs; ++r) {
            for (int s = 0; s < 2; ++s) {
                QElapsedTimer timer;
                timer.start();
                const QString result = work(kind.index, files[s]);
                times[s].push_back(double(timer.nsecsElapsed()) / 1e6);
                if (result.isEmpty())
                    return 2;
            }
        }
        kind.ms[0] = median(times[0]);
        kind.ms[1] = median(times[1]);
    }

    const qint64 anchor = kinds.front().instructions[1];
    bool met = anchor > 0;
    // Numbers in the C locale's form, whatever the locale of the run.
    const auto column = [](const QString &text, int width) { return text.rightJustified(width); };
    const auto fixed = [&](double value, int decimals, int width) {
        return column(QString::number(value, 'f', decimals), width);
    };
    std::printf("%-36s %13s %13s %7s %9s %9s %9s\n", "kind", "Ir 16 KiB", "Ir 64 KiB", "64/16", "x anchor", "ms 16",
                "ms 64");
    for (const Kind &kind : kinds) {
        if (!kind.error.isEmpty()) {
            std::printf("%-36s %s\n", nameOf(kind.index), qPrintable(kind.error));
            met = false;
            continue;
        }
        const qint64 small = kind.instructions[0], large = kind.instructions[1];
        const double ratio = double(large) / double(std::max<qint64>(small, 1));
        const double timesAnchor = anchor > 0 ? double(large) / double(anchor) : 0;
        QString verdict;
        if (kind.index == kQuote) {
            // Judged by its growth, whatever the build's optimisation.
            if (ratio > kMostQuoteRatio) {
                verdict = QStringLiteral("MISSED: the quote of 64 KiB is %1 times the work of 16 KiB's: it costs "
                                         "more than its message shows")
                              .arg(ratio, 0, 'f', 2);
                met = false;
            } else {
                verdict = QStringLiteral("at once, whatever the size");
            }
        } else if (large < kAtOnce && small < kAtOnce) {
            verdict = QStringLiteral("refused at once, whatever the size");
        } else {
            if (ratio > kMostRatio) {
                verdict += QStringLiteral(" MISSED: 64 KiB is %1 times the work of 16 KiB (at most %2)")
                               .arg(ratio, 0, 'f', 1)
                               .arg(kMostRatio);
                met = false;
            }
            if (kind.index >= 0 && timesAnchor > kMostTimesAnchor) {
                verdict += QStringLiteral(" MISSED: %1 times the anchor's work (at most %2)")
                               .arg(timesAnchor, 0, 'f', 1)
                               .arg(kMostTimesAnchor);
                met = false;
            }
        }
        const QString ratioText = kind.index != kQuote && large < kAtOnce && small < kAtOnce
                                      ? QStringLiteral("-")
                                      : QString::number(ratio, 'f', 2);
        std::printf("%-36s %13lld %13lld %s %s %s %s %s\n", nameOf(kind.index), small, large,
                    qPrintable(column(ratioText, 7)), qPrintable(fixed(timesAnchor, 2, 9)),
                    qPrintable(fixed(kind.ms[0], 3, 9)), qPrintable(fixed(kind.ms[1], 3, 9)),
                    qPrintable(verdict.trimmed()));
    }
    std::printf("%s\n", met ? "every goal met" : "a goal missed");
    return met ? 0 : 1;
#endif
}
