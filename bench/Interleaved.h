#pragma once
// Interleaved: compares contenders that do the same work inside one benchmark. Every iteration is a round that
// runs each contender once, the one that starts moving on each round, and times each run by the thread's CPU
// clock, so a busy machine slows them alike and no contender always runs on a cache the other warmed. The report
// gives each contender's median and minimum per item and their ratios to the first contender's rival (the base),
// all measured in the same run. Header only.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace VornBench {

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

class Interleaved {
public:
    // The names of the contenders; base is the index of the one the others are divided by.
    Interleaved(std::vector<std::string> contenderNames, std::size_t baseIndex)
        : names(std::move(contenderNames)), samples(names.size()), base(baseIndex) {}

    // One round: run(i) for every contender i, each timed alone.
    template <class Run>
    void Round(Run&& run) {
        const std::size_t count = names.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t i = (k + rounds) % count;
            const double start = ThreadSeconds();
            run(i);
            samples[i].push_back(ThreadSeconds() - start);
        }
        ++rounds;
    }

    // Counters per contender: <name>_med and <name>_min in ns per item; for every contender but the base,
    // <name>/<base>_med and <name>/<base>_min (below 1: faster than the base).
    void Report(benchmark::State& state, double itemsPerRun) {
        std::vector<double> medians(names.size()), minima(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::vector<double> sorted = samples[i];
            if (sorted.empty())
                return;
            std::sort(sorted.begin(), sorted.end());
            medians[i] = sorted[sorted.size() / 2] * 1e9 / itemsPerRun;
            minima[i] = sorted.front() * 1e9 / itemsPerRun;
            state.counters[names[i] + "_med"] = medians[i];
            state.counters[names[i] + "_min"] = minima[i];
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i == base)
                continue;
            state.counters[names[i] + "/" + names[base] + "_med"] = medians[i] / medians[base];
            state.counters[names[i] + "/" + names[base] + "_min"] = minima[i] / minima[base];
        }
    }

private:
    std::vector<std::string> names;
    std::vector<std::vector<double>> samples;
    std::size_t base;
    std::size_t rounds = 0;
};

} // namespace VornBench
