// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Start-up and memory of the real program, from exec to its first full
// frame on the X server, pair by pair with the anchor: a Qt window of the
// same size with one label (label_window). Time and memory are read at that
// frame, then the program is ended. The work to the frame is counted in
// instructions by callgrind, which the machine's load does not change.
#include "bench_support.h"
#include "screen_watch.h"
#include "wml/page_document.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace bench;
using namespace std::chrono_literals;

struct Run {
    double ms = 0;
    double rssKiB = 0;  // resident at the frame
    double peakKiB = 0; // the most resident at any time
    double instructions = 0;
    bool ok = false;
};

// The resident size of a running process, in KiB: now (VmRSS) or the most
// since its exec (VmHWM). The child's rusage would not do: a process made by
// posix_spawn starts in its parent's memory, which its peak then includes.
double residentKiB(pid_t pid, const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Starts the command and waits until `windows` of its windows have each
// been drawn whole; with settle, also until nothing more has been drawn for
// that long (a page from the command line is opened once the window is on
// the screen: its frame is the last one), the time taken at the last
// drawing. Then it ends the program. Under callgrind (countIn: a folder for
// its files) the instructions to that moment are counted too.
Run startAndWatch(std::vector<std::string> command, int windows, const QString &countIn = {},
                  std::chrono::milliseconds settle = 0ms)
{
    Run run;
    ScreenWatch screen;
    if (!screen.ok())
        return run;
    screen.watchNewWindows();
    if (!countIn.isEmpty()) {
        command.insert(command.begin(), {"valgrind", "--tool=callgrind", "--quiet",
                                         "--callgrind-out-file=" + QDir(countIn).filePath("cg.%p").toStdString()});
    }
    std::vector<char *> argv;
    for (std::string &s : command)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    std::set<xcb_window_t> drawn;
    while (int(drawn.size()) < windows) {
        const xcb_window_t w = screen.waitForFrame(true, nullptr, countIn.isEmpty() ? 10s : 60s);
        if (!w)
            break;
        drawn.insert(w);
    }
    auto last = Clock::now();
    if (int(drawn.size()) == windows && settle > 0ms) {
        // The caret's blinking goes on for ever: a drawing of a caret's
        // size is not a frame.
        for (auto end = last + settle; Clock::now() < end;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (!screen.waitForFrame(false, nullptr, std::max(left, 1ms)))
                break;
            if (screen.lastWidth() >= 8 && screen.lastHeight() >= 8) {
                last = Clock::now();
                end = last + settle;
            }
        }
    }
    run.ms = microseconds(last - t0) / 1000;
    run.rssKiB = residentKiB(pid);
    run.peakKiB = residentKiB(pid, "VmHWM:");
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.ok = int(drawn.size()) == windows;
    if (!countIn.isEmpty()) {
        QFile counts(QDir(countIn).filePath(QStringLiteral("cg.%1").arg(pid)));
        run.ok = run.ok && counts.open(QIODevice::ReadOnly);
        for (const QByteArray &line : counts.readAll().split('\n'))
            if (line.startsWith("summary:") || line.startsWith("totals:"))
                run.instructions = line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        run.ok = run.ok && run.instructions > 0;
    }
    return run;
}

// A page of five lines, each formatted differently, in a file to open.
struct PageFile {
    QTemporaryDir dir;
    std::string path;
    PageFile()
    {
        kelf::Page page;
        const char *texts[] = {"Willkommen", "bei KELF!", "WAP-Seiten", "Käse & Co", "<3 $5"};
        const kelf::Alignment alignments[] = {kelf::Alignment::Left, kelf::Alignment::Right, kelf::Alignment::Center};
        for (int i = 0; i < 5; ++i)
            page[size_t(i)] = {QString::fromUtf8(texts[i]), i == 0, i == 1, i == 2, alignments[i % 3]};
        QFile file(dir.filePath(QStringLiteral("seite.wml")));
        if (file.open(QIODevice::WriteOnly) && file.write(kelf::pageDocument(page)) > 0)
            path = QFile::encodeName(file.fileName()).toStdString();
    }
};

std::vector<std::string> kelfCommand(bool withPage, const PageFile &page)
{
    std::vector<std::string> command{KELF_PROGRAM};
    if (withPage)
        command.push_back(page.path);
    return command;
}

double medianOf(const std::vector<Run> &runs, double Run::*field)
{
    std::vector<double> values;
    for (const Run &r : runs)
        values.push_back(r.*field);
    return median(values);
}

// The goals: the first full frame at most 1.05 times the anchor's on the
// median (1.08 with a page); resident memory at most 2 MiB above the
// anchor's (2.5 with a page).
struct StartGoal {
    double timeRatio, residentAboveMiB;
};
constexpr StartGoal kEmpty{1.05, 2.0}, kWithPage{1.08, 2.5};
// Memory is a count, not a time: the short run judges it too, against
// today's figures with room for Qt 6.8, which keeps more (Debian 12: +2.5
// and +3.6 MiB; Debian 13: +3.1 and +4.9), but not for 3 MiB more (the goal
// above is not met yet).
constexpr double kShortResidentAboveMiB[2] = {4.5, 6.0};

void BM_StartupToFirstFrame(benchmark::State &state)
{
    const bool withPage = state.range(0) != 0;
    const StartGoal goal = withPage ? kWithPage : kEmpty;
    const int pairs = shortRun ? 4 : 40;
    // With a page, the frame that shows it: the last before 100 ms without
    // drawing; the label window is timed the same way.
    const auto settle = withPage ? 100ms : 0ms;
    PageFile page;
    if (withPage && page.path.empty()) {
        fail(state, "the page could not be written");
        return;
    }
    std::vector<Run> kelf, anchor;
    for (auto _ : state) {
        // Warm the page cache for both, then take turns, the order alternating.
        startAndWatch(kelfCommand(withPage, page), 1, {}, settle);
        startAndWatch({LABEL_WINDOW}, 1, {}, settle);
        for (int i = 0; i < pairs; ++i) {
            for (int side = 0; side < 2; ++side) {
                const bool kelfSide = (side == 0) == (i % 2 == 0);
                const Run r = kelfSide ? startAndWatch(kelfCommand(withPage, page), 1, {}, settle)
                                       : startAndWatch({LABEL_WINDOW}, 1, {}, settle);
                if (!r.ok) {
                    fail(state, "a window was not drawn within 10 s; is an X server with DAMAGE running?");
                    return;
                }
                (kelfSide ? kelf : anchor).push_back(r);
            }
        }
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < kelf.size(); ++i)
        ratios.push_back(kelf[i].ms / anchor[i].ms);
    const double above = (medianOf(kelf, &Run::rssKiB) - medianOf(anchor, &Run::rssKiB)) / 1024;
    state.counters["kelf_ms"] = medianOf(kelf, &Run::ms);
    state.counters["label_ms"] = medianOf(anchor, &Run::ms);
    state.counters["ratio"] = median(ratios);
    state.counters["kelf_MiB"] = medianOf(kelf, &Run::rssKiB) / 1024;
    state.counters["label_MiB"] = medianOf(anchor, &Run::rssKiB) / 1024;
    state.counters["above_MiB"] = above;
    state.counters["pairs"] = double(kelf.size());
    std::fprintf(
        stderr,
        "  start-up%s: first full frame %.3f times the label window's (median of %zu pairs), %.2f MiB more resident\n",
        withPage ? " with a page" : "", median(ratios), kelf.size(), above);
    if (above > (shortRun ? kShortResidentAboveMiB[withPage] : goal.residentAboveMiB))
        fail(state, "KELF keeps more memory after start than its goal above the label window");
    else if (!shortRun && median(ratios) > goal.timeRatio)
        fail(state, "the first full frame misses its goal against the label window");
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->ArgName("page")->Iterations(1)->Unit(benchmark::kMillisecond);

bool haveValgrind() { return !QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty(); }

// The work to the first full frame: the goal is at most 1.10 times the
// label window's. The short run holds today's figure with a little room, so
// that start-up work that grows fails the suite.
constexpr double kWorkRatio = 1.10, kShortWorkRatio[2] = {1.32, 1.45};

void BM_StartupWork(benchmark::State &state)
{
    const bool withPage = state.range(0) != 0;
    if (!haveValgrind()) {
        state.SetLabel("skipped: valgrind is not installed (Debian package valgrind)");
        for (auto _ : state) {
        }
        return;
    }
    PageFile page;
    QTemporaryDir counts;
    Run kelf, anchor;
    for (auto _ : state) {
        // Under callgrind everything takes some fifty times as long.
        const auto settle = withPage ? 3000ms : 0ms;
        kelf = startAndWatch(kelfCommand(withPage, page), 1, counts.path(), settle);
        anchor = startAndWatch({LABEL_WINDOW}, 1, counts.path(), settle);
    }
    if (!kelf.ok || !anchor.ok) {
        fail(state, "a window was not drawn under callgrind within 60 s");
        return;
    }
    const double ratio = kelf.instructions / anchor.instructions;
    state.counters["kelf_Minstr"] = kelf.instructions / 1e6;
    state.counters["label_Minstr"] = anchor.instructions / 1e6;
    state.counters["ratio"] = ratio;
    std::fprintf(stderr, "  start-up work%s: KELF %.1f M instructions, label window %.1f M, ratio %.3f\n",
                 withPage ? " with a page" : "", kelf.instructions / 1e6, anchor.instructions / 1e6, ratio);
    if (ratio > (shortRun ? kShortWorkRatio[withPage] : kWorkRatio))
        fail(state, "the work to the first full frame misses its goal against the label window");
}
BENCHMARK(BM_StartupWork)->Arg(0)->Arg(1)->ArgName("page")->Iterations(1)->Unit(benchmark::kMillisecond);

// Peak memory with the main and the help window open, against the anchor
// with two windows.
void BM_PeakMemoryBothWindows(benchmark::State &state)
{
    const int runs = shortRun ? 3 : 9;
    std::vector<Run> kelf, anchor;
    for (auto _ : state) {
        for (int i = 0; i < runs; ++i) {
            kelf.push_back(startAndWatch({KELF_PROBE, "help"}, 2));
            anchor.push_back(startAndWatch({LABEL_WINDOW, "two"}, 2));
            if (!kelf.back().ok || !anchor.back().ok) {
                fail(state, "two windows were not drawn within 10 s");
                return;
            }
        }
    }
    const double k = medianOf(kelf, &Run::peakKiB) / 1024, a = medianOf(anchor, &Run::peakKiB) / 1024;
    state.counters["kelf_MiB"] = k;
    state.counters["label_MiB"] = a;
    state.counters["above_MiB"] = k - a;
}
BENCHMARK(BM_PeakMemoryBothWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
