#pragma once
// How a benchmark program runs, beyond Google Benchmark's own flags (every program's main is BenchMain.cpp):
// - Its exit status says whether every benchmark ran: one that ends with an error (State::SkipWithError) makes
//   it 1, one that cannot run on this machine and says so through Skip does not.
// - The smoke run: with VORN_BENCH_SMOKE=1 in the environment every benchmark runs once for a moment, to show
//   that the program still builds, runs its real code path and ends cleanly; the test command runs each program
//   so, under the sanitizers. Its figures mean nothing. The main gives every benchmark one iteration; what a
//   benchmark fixes itself (iterations, repetitions, a minimum time, a long warm-up, a large set of data) it
//   takes through SmokeOr, so a smoke run shortens that too.
// Header only; read at static initialisation too, where the benchmarks register.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace VornBench {

// The start of the error text of a benchmark that was skipped, not failed.
inline constexpr const char* kSkipped = "skipped: ";

inline bool IsSmokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("VORN_BENCH_SMOKE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

// full in a measuring run, smoke in a smoke run.
template <class T>
T SmokeOr(T full, T smoke) {
    return IsSmokeRun() ? smoke : full;
}

// Ends the benchmark without figures and without failing the program: what it needs is not on this machine
// (why says what, for the report).
inline void Skip(benchmark::State& state, const std::string& why) {
    state.SkipWithError((kSkipped + why).c_str());
}

} // namespace VornBench
