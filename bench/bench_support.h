// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// What every benchmark file shares: the short run's switch, the mark of a
// failed benchmark, and the statistics of a series.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// --short: few repetitions, as the test suite runs them. Goals of time are
// judged in a full run only; goals of work (counted instructions, calls,
// bytes) are judged in both.
extern bool shortRun;
// How many benchmarks failed; the program's exit status says so.
extern int failedBenchmarks;

// Ends a benchmark as failed: the library prints the reason.
inline void fail(benchmark::State &state, const char *reason)
{
    if (!state.error_occurred())
        ++failedBenchmarks;
    state.SkipWithError(reason);
}

inline double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}
inline double median(const std::vector<double> &v) { return percentile(v, 0.5); }

} // namespace bench
