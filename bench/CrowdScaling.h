#pragma once
// Crowd sizes measured side by side: one sample of each size per benchmark iteration, taken in a rotating order,
// as CPU time of the calling thread, so that the ratios between sizes come from the same run under the same load.
// The counters are each size's median and minimum in microseconds (us_med_<n>, us_min_<n>) and the ratios of
// neighbouring sizes (ratio_med_<b>_<a>, ratio_min_<b>_<a>: size b over size a). Header only; one thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace VornBench {

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class CrowdScaling {
public:
    explicit CrowdScaling(std::vector<int> sizes) : counts(std::move(sizes)), samples(counts.size()) {}

    // Runs measure(i) for every size i once, in an order that rotates with each call; prepare(i) runs before it,
    // outside the measure.
    template <class Prepare, class Measure>
    void Round(benchmark::State& state, Prepare prepare, Measure measure) {
        const std::size_t n = counts.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (k + rounds) % n;
            state.PauseTiming();
            prepare(i);
            state.ResumeTiming();
            const double start = ThreadCpuSeconds();
            measure(i);
            samples[i].push_back(ThreadCpuSeconds() - start);
        }
        ++rounds;
    }

    void Report(benchmark::State& state) {
        std::vector<double> medians(counts.size()), minima(counts.size());
        for (std::size_t i = 0; i < counts.size(); ++i) {
            std::vector<double>& s = samples[i];
            if (s.empty())
                return;
            std::sort(s.begin(), s.end());
            medians[i] = s[s.size() / 2] * 1e6;
            minima[i] = s.front() * 1e6;
            state.counters["us_med_" + std::to_string(counts[i])] = medians[i];
            state.counters["us_min_" + std::to_string(counts[i])] = minima[i];
        }
        for (std::size_t i = 1; i < counts.size(); ++i) {
            const std::string pair = std::to_string(counts[i]) + "_" + std::to_string(counts[i - 1]);
            state.counters["ratio_med_" + pair] = medians[i] / medians[i - 1];
            state.counters["ratio_min_" + pair] = minima[i] / minima[i - 1];
        }
    }

private:
    std::vector<int> counts;
    std::vector<std::vector<double>> samples;
    std::size_t rounds = 0;
};

} // namespace VornBench
