// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// KELF's figures, each against a floor measured in the same run:
// start-up and memory against a bare Qt window, the handlers against the
// same event on a plain Qt control, the writer against a plain write and
// sync of the same bytes and a sync of their folder. Run under an X server (scripts/bench.sh).
#include "app/german.h"
#include "bench_support.h"
#include "files/safe_replace.h"
#include "mainwindow/wap.h"
#include "reader_bench.h"
#include "support/scripted_dialogs.h"
#include "wml/page_document.h"
#include "wml/page_reader.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using bench::Clock;
using bench::fail;
using bench::median;
using bench::microseconds;
using bench::percentile;
using bench::shortRun;

template <typename Action>
double timed(Action &&action)
{
    const auto t0 = Clock::now();
    action();
    return microseconds(Clock::now() - t0);
}

// ---- start-up and memory: separate processes --------------------------------

struct ProbeRun {
    double ms = 0;
    double maxRssKiB = 0;
    bool ok = false;
};

ProbeRun runProbe(const char *path, const char *arg)
{
    ProbeRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char *argv[] = {const_cast<char *>(path), const_cast<char *>(arg), nullptr};

    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    char buffer[64];
    std::string seen;
    ssize_t n;
    while (seen.find('\n') == std::string::npos && (n = read(fds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, size_t(n));
    run.ms = microseconds(Clock::now() - t0) / 1000.0;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.maxRssKiB = double(usage.ru_maxrss);
    run.ok = seen.rfind("painted", 0) == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs KELF's probe and both floors in turn, so that drift hits all three alike.
struct ProbeSeries {
    std::vector<ProbeRun> kelf, bare, text;
    bool ok = true;
};

ProbeSeries runProbes(int runs, const char *kelfArgument)
{
    ProbeSeries series;
    for (int i = 0; i < runs && series.ok; ++i) {
        series.bare.push_back(runProbe(BARE_PROBE, nullptr));
        series.text.push_back(runProbe(BARE_PROBE, "text"));
        series.kelf.push_back(runProbe(KELF_PROBE, kelfArgument));
        series.ok = series.bare.back().ok && series.text.back().ok && series.kelf.back().ok;
    }
    return series;
}

double medianOf(const std::vector<ProbeRun> &runs, double ProbeRun::*field)
{
    std::vector<double> values;
    for (const ProbeRun &r : runs)
        values.push_back(r.*field);
    return median(values);
}

void BM_StartupAgainstBareWindow(benchmark::State &state)
{
    const int runs = shortRun ? 5 : 25;
    for (auto _ : state) {
        runProbes(1, nullptr); // warm the page cache for all three
        const ProbeSeries s = runProbes(runs, nullptr);
        if (!s.ok) {
            fail(state, "a probe did not paint; is an X server running?");
            return;
        }
        const double kelf = medianOf(s.kelf, &ProbeRun::ms), bare = medianOf(s.bare, &ProbeRun::ms),
                     text = medianOf(s.text, &ProbeRun::ms);
        state.counters["kelf_ms"] = kelf;
        state.counters["bare_ms"] = bare;
        state.counters["text_ms"] = text;
        state.counters["ratio"] = kelf / bare;
        state.counters["ratio_text"] = kelf / text;
        state.counters["runs"] = runs;
    }
}
BENCHMARK(BM_StartupAgainstBareWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryBothWindows(benchmark::State &state)
{
    const int runs = shortRun ? 3 : 9;
    for (auto _ : state) {
        const ProbeSeries s = runProbes(runs, "help");
        if (!s.ok) {
            fail(state, "a probe did not paint; is an X server running?");
            return;
        }
        const double kelf = medianOf(s.kelf, &ProbeRun::maxRssKiB) / 1024,
                     bare = medianOf(s.bare, &ProbeRun::maxRssKiB) / 1024,
                     text = medianOf(s.text, &ProbeRun::maxRssKiB) / 1024;
        state.counters["kelf_MiB"] = kelf;
        state.counters["bare_MiB"] = bare;
        state.counters["above_MiB"] = kelf - bare;
        state.counters["above_text_MiB"] = kelf - text;
    }
}
BENCHMARK(BM_PeakMemoryBothWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- handlers: in this process ---------------------------------------------

struct Main {
    kelf::ScriptedDialogs dialogs;
    kelf::Wap wap{dialogs};
    bool shown = false;
    Main()
    {
        wap.show();
        shown = QTest::qWaitForWindowExposed(&wap);
    }
};

// The window must be on the screen before anything is timed on it.
bool shown(benchmark::State &state, const Main &m)
{
    if (!m.shown) {
        fail(state, "a window was not shown on the screen within 5 s");
        return false;
    }
    return true;
}

void report(benchmark::State &state, const std::vector<double> &kelf, const std::vector<double> &floor)
{
    state.counters["p50_us"] = median(kelf);
    state.counters["p99_us"] = percentile(kelf, 0.99);
    state.counters["floor_p99_us"] = percentile(floor, 0.99);
    state.counters["ratio_p99"] = percentile(kelf, 0.99) / std::max(percentile(floor, 0.99), 1e-3);
}

void BM_OpenHelpWindow(benchmark::State &state)
{
    Main m;
    if (!shown(state, m))
        return;
    std::vector<double> kelf, floor;
    for (auto _ : state) {
        kelf.push_back(timed([&] { m.wap.help().open(&m.wap); }));
        delete m.wap.help().window();
        floor.push_back(timed([&] {
            auto *w = new QWidget;
            w->resize(457, 412);
            w->show();
            delete w;
        }));
        QCoreApplication::processEvents();
    }
    report(state, kelf, floor);
}
BENCHMARK(BM_OpenHelpWindow)->Iterations(300);

// ---- writing -----------------------------------------------------------------

// The least a durable write can cost: the bytes written and synced, and
// the folder synced so that the file's name is on disk too.
bool plainWriteAndSync(const QByteArray &folder, const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return false;
    ok = ::fsync(dir) == 0 && ok;
    return ::close(dir) == 0 && ok;
}

// A bare safe replace for comparison: a new file written and synced,
// renamed over the target, the folder synced. The rename dirties the
// folder again after the file's sync, which costs a second journal commit
// that the plain write does not pay.
bool bareSafeReplace(const QByteArray &folder, const QByteArray &temporary, const QByteArray &target,
                     const QByteArray &bytes)
{
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && ::rename(temporary.constData(), target.constData()) == 0;
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return false;
    ok = ::fsync(dir) == 0 && ok;
    return ::close(dir) == 0 && ok;
}

kelf::Page samplePage()
{
    kelf::Page page;
    const char *texts[] = {"Willkommen", "bei KELF!", "WAP-Seiten", "Käse & Co", "<3 $5"};
    const kelf::Alignment alignments[] = {kelf::Alignment::Left, kelf::Alignment::Right, kelf::Alignment::Center};
    for (int i = 0; i < 5; ++i)
        page[size_t(i)] = {QString::fromUtf8(texts[i]), i == 0, i == 1, i == 2, alignments[i % 3]};
    return page;
}

void BM_WriteAgainstPlainSyncedWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("seite.wml");
    const QByteArray floorFolder = QFile::encodeName(dir.path());
    const QByteArray floorPath = QFile::encodeName(dir.filePath("plain.wml"));
    const QByteArray bareTemporary = QFile::encodeName(dir.filePath(".bare"));
    const QByteArray bareTarget = QFile::encodeName(dir.filePath("bare.wml"));
    const QByteArray document = kelf::pageDocument(samplePage());
    std::vector<double> kelf, floor, bare;
    for (auto _ : state) {
        kelf.push_back(timed([&] {
            if (kelf::replaceFile(target, kelf::pageDocument(samplePage())).outcome != kelf::WriteOutcome::Written)
                fail(state, "write failed");
        }));
        floor.push_back(timed([&] {
            if (!plainWriteAndSync(floorFolder, floorPath, document))
                fail(state, "plain write failed");
        }));
        bare.push_back(timed([&] {
            if (!bareSafeReplace(floorFolder, bareTemporary, bareTarget, document))
                fail(state, "bare replace failed");
        }));
    }
    state.counters["kelf_us"] = median(kelf);
    state.counters["plain_us"] = median(floor);
    state.counters["ratio"] = median(kelf) / median(floor);
    state.counters["bare_replace_us"] = median(bare);
    state.counters["ratio_bare_replace"] = median(kelf) / median(bare);
}
BENCHMARK(BM_WriteAgainstPlainSyncedWrite)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The document's size against the number of characters written as references.
void BM_DocumentSizeAgainstReferences(benchmark::State &state)
{
    const int references = int(state.range(0));
    kelf::Page page;
    for (int i = 0; i < references; ++i)
        page[size_t(i / 10)].text += QChar(0x00E4);
    const qsizetype base = kelf::pageDocument(kelf::Page{}).size();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray doc = kelf::pageDocument(page);
        size = doc.size();
        benchmark::DoNotOptimize(doc.constData());
    }
    state.counters["bytes"] = double(size);
    state.counters["bytes_per_reference"] = references ? double(size - base) / references : 0;
}
BENCHMARK(BM_DocumentSizeAgainstReferences)->DenseRange(0, 50, 10);

// The reader on the worst files found for it, each at 16 and 64 KiB,
// judged by its work in instructions (bench/reader_work.cpp), which does
// not change with the machine's load; the times stand beside.
void BM_ReaderWorstCases(benchmark::State &state)
{
    for (auto _ : state) {
        const kelf::bench::ReaderWork work = kelf::bench::runReaderWork(shortRun);
        std::fputs(qPrintable(work.table), stderr);
        switch (work.outcome) {
        case kelf::bench::ReaderWork::Met:
            break;
        case kelf::bench::ReaderWork::Skipped:
            state.SetLabel("not counted: " + work.table.trimmed().toStdString());
            break;
        case kelf::bench::ReaderWork::Missed:
            fail(state, "the reader misses its goal: 64 KiB more than 5 times the work of 16 KiB, more than 4 "
                        "times an honest page's, or a quote that costs more than it shows");
            break;
        }
    }
}
BENCHMARK(BM_ReaderWorstCases)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

bool bench::shortRun = false;
int bench::failedBenchmarks = 0;

int main(int argc, char **argv)
{
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            shortRun = true;
        else
            args.push_back(argv[i]);
    }
    // Qt keeps its own arguments for the whole run; the benchmark library
    // takes the rest apart.
    int qtCount = 1;
    QApplication app(qtCount, argv);
    kelf::installGermanInterface(app);
    // QApplication takes the user's locale for the C library too; the
    // benchmark library reads its flags (--benchmark_min_time=0.01) with
    // strtod, which in a German locale stops at the point.
    std::setlocale(LC_NUMERIC, "C");
    static char quick[] = "--benchmark_min_time=0.01";
    if (shortRun)
        args.push_back(quick);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::failedBenchmarks > 0) {
        std::fprintf(stderr, "%d benchmark(s) failed\n", bench::failedBenchmarks);
        return 1;
    }
    return 0;
}
