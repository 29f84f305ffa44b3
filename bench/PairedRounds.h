#pragma once
// Two cases measured in alternating rounds of one benchmark run, so a loaded machine slows both alike: each
// round adds one figure per case (a time per item, a frame rate, ...), and Report puts the median and the
// minimum of each, and their ratios (first over second), into the benchmark's counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace VornBench {

struct PairedRounds {
    std::vector<double> first, second;

    static double Median(std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }
    static double Min(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }
    static double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

    // Counters <a>_median, <a>_min, <b>_median, <b>_min and ratio_median, ratio_best (a over b). For times the
    // best of each case is its minimum; for rates (higherIsBetter) its maximum, reported as <name>_max.
    void Report(benchmark::State& state, const std::string& a, const std::string& b, bool higherIsBetter = false) {
        const double am = Median(first), bm = Median(second);
        const double ab = higherIsBetter ? Max(first) : Min(first), bb = higherIsBetter ? Max(second) : Min(second);
        const std::string best = higherIsBetter ? "_max" : "_min";
        state.counters[a + "_median"] = am;
        state.counters[a + best] = ab;
        state.counters[b + "_median"] = bm;
        state.counters[b + best] = bb;
        state.counters["ratio_median"] = bm > 0 ? am / bm : 0.0;
        state.counters["ratio_best"] = bb > 0 ? ab / bb : 0.0;
        state.counters["rounds"] = double(first.size());
    }
};

} // namespace VornBench
