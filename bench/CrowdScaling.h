#pragma once
// Crowd sizes measured side by side: one sample of each size per benchmark iteration, taken in a rotating order,
// as CPU time of the calling thread, so that the ratios between sizes come from the same run under the same load.
// The counters are each size's median, minimum and maximum in microseconds (us_med_<n>, us_min_<n>, us_max_<n>:
// the longest sample, where a stall a player would feel shows) and the ratios of neighbouring sizes
// (ratio_med_<b>_<a>, ratio_min_<b>_<a>: size b over size a). Contenders can also be named (a crowd measured two
// ways); the caller then forms its own ratios from Spread. After(i, j) keeps apart the samples of i taken right
// after one of j: a sample after another contender starts with what that one left in the caches. Header only; one
// thread.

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
    // A contender's samples in microseconds.
    struct Spread {
        double median = 0;
        double minimum = 0;
        double maximum = 0;
    };

    explicit CrowdScaling(const std::vector<int>& sizes)
        : samples(sizes.size()), samplesAfter(sizes.size(), std::vector<std::vector<double>>(sizes.size())) {
        for (int size : sizes)
            names.push_back(std::to_string(size));
    }
    explicit CrowdScaling(std::vector<std::string> contenders)
        : names(std::move(contenders)), samples(names.size()),
          samplesAfter(names.size(), std::vector<std::vector<double>>(names.size())) {}

    // Runs measure(i) for every size i once, in an order that rotates with each call; prepare(i) runs before it,
    // outside the measure.
    template <class Prepare, class Measure>
    void Round(benchmark::State& state, Prepare prepare, Measure measure) {
        const std::size_t n = names.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (k + rounds) % n;
            state.PauseTiming();
            prepare(i);
            state.ResumeTiming();
            const double start = ThreadCpuSeconds();
            measure(i);
            const double sample = ThreadCpuSeconds() - start;
            samples[i].push_back(sample);
            if (lastMeasured < n)
                samplesAfter[i][lastMeasured].push_back(sample);
            lastMeasured = i;
        }
        ++rounds;
    }

    // us_med_<name> and us_min_<name> of every contender, and the ratios of neighbours; false without samples.
    bool Report(benchmark::State& state) {
        if (!ReportEach(state))
            return false;
        for (std::size_t i = 1; i < names.size(); ++i) {
            const Spread larger = Of(i), smaller = Of(i - 1);
            const std::string pair = names[i] + "_" + names[i - 1];
            state.counters["ratio_med_" + pair] = larger.median / smaller.median;
            state.counters["ratio_min_" + pair] = larger.minimum / smaller.minimum;
        }
        return true;
    }
    // us_med_<name>, us_min_<name> and us_max_<name> of every contender; false without samples.
    bool ReportEach(benchmark::State& state) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (samples[i].empty())
                return false;
            const Spread spread = Of(i);
            state.counters["us_med_" + names[i]] = spread.median;
            state.counters["us_min_" + names[i]] = spread.minimum;
            state.counters["us_max_" + names[i]] = spread.maximum;
        }
        return true;
    }
    Spread Of(std::size_t i) { return SpreadOf(samples[i]); }
    // The samples of i taken right after a sample of previous (empty: zeros).
    Spread After(std::size_t i, std::size_t previous) { return SpreadOf(samplesAfter[i][previous]); }
    const std::string& Name(std::size_t i) const { return names[i]; }
    std::size_t Count() const { return names.size(); }
    std::size_t RoundsRun() const { return rounds; }

private:
    static Spread SpreadOf(std::vector<double>& s) {
        if (s.empty())
            return Spread{};
        std::sort(s.begin(), s.end());
        return Spread{s[s.size() / 2] * 1e6, s.front() * 1e6, s.back() * 1e6};
    }

    std::vector<std::string> names;
    std::vector<std::vector<double>> samples;
    std::vector<std::vector<std::vector<double>>> samplesAfter;   // [contender][the one measured just before]
    std::size_t lastMeasured = std::size_t(-1);
    std::size_t rounds = 0;
};

} // namespace VornBench
