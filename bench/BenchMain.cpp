// Every benchmark program's main: Google Benchmark's own, whose exit status also says whether every benchmark
// ran, and which gives each benchmark one iteration in a smoke run (BenchRun.h). A smoke run that passed ends with
// a line on standard error that the test command knows (scripts/ctest-no-retry.py): what fails after it is the
// leak checker's own exit.

#include "bench/BenchRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The display reporter the flags choose, noting on the way whether a benchmark failed.
class FailureNotingReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailureNotingReporter(benchmark::BenchmarkReporter* shown) : shown(shown) {}

    bool ReportContext(const Context& context) override { return shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred && run.error_message.rfind(VornBench::kSkipped, 0) != 0)
                failed = true;
        shown->ReportRuns(runs);
    }
    void Finalize() override { shown->Finalize(); }

    bool failed = false;

private:
    benchmark::BenchmarkReporter* shown;
};

} // namespace

int main(int argc, char** argv) {
    // A smoke run's minimum time comes first, so that a flag given on the command line still wins.
    char smokeTime[] = "--benchmark_min_time=0";
    std::vector<char*> arguments(argv, argv + argc);
    if (VornBench::IsSmokeRun())
        arguments.insert(arguments.begin() + 1, smokeTime);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    FailureNotingReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.failed)
        return 1;
    if (VornBench::IsSmokeRun())
        std::fprintf(stderr, "smoke run: every benchmark ran\n");
    return 0;
}
