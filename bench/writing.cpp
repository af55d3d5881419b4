// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// The write: KELF's safe replace against a bare safe replace in C and a
// plain synced write of the same bytes, their order alternating, in a
// folder on a real disk (on tmpfs a sync costs nothing). The syncs are
// counted as they are made: a count, which the short run judges too.
#include "bench_support.h"
#include "files/safe_replace.h"
#include "wml/page_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {
int syncs = 0;
}

// Every fsync of this program passes here and is counted.
extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++syncs;
    return real(fd);
}

namespace {

using namespace bench;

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

// A bare safe replace: a new file written and synced, renamed over the
// target, the folder synced. The rename dirties the folder again after the
// file's sync, which costs a second journal commit that the plain write
// does not pay: the journal's share, reported apart.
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

bool inMemory(const QString &folder)
{
    struct statfs fs = {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return true;
    return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

// A folder on a disk: KELF_BENCH_DISK where it is set, else the first of
// the temporary folders and the working folder that is not in memory.
QString diskFolder()
{
    QStringList candidates;
    if (qEnvironmentVariableIsSet("KELF_BENCH_DISK"))
        candidates << qEnvironmentVariable("KELF_BENCH_DISK");
    candidates << QDir::tempPath() << QStringLiteral("/var/tmp") << QDir::currentPath();
    for (const QString &c : candidates)
        if (QFileInfo(c).isDir() && !inMemory(c))
            return c;
    return {};
}

// The goals: KELF within 20 % of the bare safe replace, and never much
// cheaper, which only a write that leaves out a sync can be; exactly the
// two syncs of a safe replace (the file and its folder).
constexpr double kMostOverBare = 1.20, kLeastOverBare = 0.85;
constexpr int kSyncsPerReplace = 2;

void BM_WriteAgainstBareReplace(benchmark::State &state)
{
    const QString base = diskFolder();
    if (base.isEmpty()) {
        fail(state, "no folder on a disk (every one is in memory): set KELF_BENCH_DISK");
        return;
    }
    QTemporaryDir dir(QDir(base).filePath(QStringLiteral("kelf-bench-XXXXXX")));
    const QString target = dir.filePath("seite.wml");
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray plainPath = QFile::encodeName(dir.filePath("plain.wml"));
    const QByteArray bareTemporary = QFile::encodeName(dir.filePath(".bare"));
    const QByteArray bareTarget = QFile::encodeName(dir.filePath("bare.wml"));
    const QByteArray document = kelf::pageDocument(samplePage());
    std::vector<double> times[3];
    int kelfSyncs = 0, bareSyncs = 0, writes = 0;
    // Each order of the three in turn, so that none always follows another
    // (the journal's state after one write is what the next one meets).
    std::array<int, 3> order{0, 1, 2};
    for (auto _ : state) {
        for (int which : order) {
            const int before = syncs;
            const auto t0 = Clock::now();
            bool ok = true;
            switch (which) {
            case 0:
                ok = kelf::replaceFile(target, kelf::pageDocument(samplePage())).outcome == kelf::WriteOutcome::Written;
                break;
            case 1:
                ok = bareSafeReplace(folder, bareTemporary, bareTarget, document);
                break;
            case 2:
                ok = plainWriteAndSync(folder, plainPath, document);
                break;
            }
            times[which].push_back(microseconds(Clock::now() - t0));
            if (!ok) {
                fail(state, "a write failed");
                return;
            }
            if (which == 0)
                kelfSyncs += syncs - before;
            if (which == 1)
                bareSyncs += syncs - before;
        }
        ++writes;
        std::next_permutation(order.begin(), order.end());
    }
    const double kelf = median(times[0]), bare = median(times[1]), plain = median(times[2]);
    state.counters["kelf_us"] = kelf;
    state.counters["bare_replace_us"] = bare;
    state.counters["plain_us"] = plain;
    state.counters["ratio_bare_replace"] = kelf / bare;
    state.counters["journal_us"] = bare - plain; // the rename's commit
    state.counters["kelf_own_us"] = kelf - bare;
    state.counters["syncs_per_write"] = double(kelfSyncs) / writes;
    std::fprintf(stderr,
                 "  write: KELF %.0f us, bare safe replace %.0f us (ratio %.3f), plain synced write %.0f us; %.2f "
                 "syncs a write\n",
                 kelf, bare, kelf / bare, plain, double(kelfSyncs) / writes);
    if (kelfSyncs != kSyncsPerReplace * writes || bareSyncs != kSyncsPerReplace * writes)
        fail(state, "KELF's write does not sync the file and its folder once each");
    else if (!shortRun && (kelf / bare > kMostOverBare || kelf / bare < kLeastOverBare))
        fail(state, "KELF's write misses its goal: more than 1.2 times a bare safe replace, or less than 0.85 times");
}
BENCHMARK(BM_WriteAgainstBareReplace)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
