// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// KELF's figures, each against a floor measured in the same run: here the
// help window, the page document and the reader; what the user waits for
// in felt.cpp, start-up and memory in startup.cpp, the write in
// writing.cpp. Run under an X server (scripts/bench.sh).
#include "app/german.h"
#include "bench_support.h"
#include "mainwindow/wap.h"
#include "reader_bench.h"
#include "support/scripted_dialogs.h"
#include "wml/page_document.h"
#include "wml/page_reader.h"

#include <QApplication>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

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

// ---- writing: writing.cpp ------------------------------------------------------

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
#ifdef KELF_MIN_TIME_HAS_UNIT
    static char quick[] = "--benchmark_min_time=0.01s";
#else
    static char quick[] = "--benchmark_min_time=0.01";
#endif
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
