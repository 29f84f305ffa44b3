// Start-up of the game, headless with unpaced frames (VORN_PACING=0):
// - BM_StartUpLoader: the wall time of the start-up loader's work (sounds, atlases, settings, saves, shop,
//   pivots, banner), everything the first main-menu frame needs; the program stops as soon as it is loaded.
//   paced:1 draws the logo at 60 frames a second as a real start does, paced:0 unpaced. cpu_s: the process's
//   CPU time from the entry to the loader seen done (steadier than wall time on a busy machine).
// - BM_StartUpToMainMenu: from the process's entry to the first drawn frame of the main menu. The start-up holds
//   its logo for three seconds whatever the load costs and then plays the intro movie, so this is mostly those.
// - BM_LevelLoad: the CPU time of the whole process (workers included) while a real survival level is built as
//   its preload builds it (GameplayJob::LoadLevel), headless, in a program just started (nothing of the level
//   cached). Wall time beside it as a counter.
// With VORN_BENCH_BASELINE_APP_DIR naming another application folder (say, paks packed by an older vorntool),
// every iteration of the loader and level benchmarks runs once on it too, interleaved, and reports the ratio.
// - BM_ProcessStartToMain: a new process of the program (./zentarok, told by VORN_EXIT_AT_MAIN to stop at the top
//   of main) against /bin/true, interleaved: what loading and linking the libraries costs before main. cpu_ms and
//   faults: the program's own CPU time and page faults to main, steadier than wall time on a busy machine.
// - BM_StartUpAsAPlayerSees: what a player waits for, from the moment the program is started: a new process
//   (this benchmark program again, so the game's own frames can be timed) started headless and paced like a
//   display as a real start is, timed from just before it was spawned to its first frame, to the start-up
//   loader seen done, and to the main menu's first frame; the loader's own work time beside them, and the load
//   average. Each figure is the median of the runs, with the least beside it.
// Runs from the build folder (the application folder ./app/native/ holds data.pak), on a data folder of its own
// (DataFolder.h) that the program it spawns shares. Pin it to two cores (taskset -c 0,1) to measure as the goal says.

#include "engine/application/playbook/PlaybookMain.h"
#include "game/shell/KrellixAIApplication.h"
#include "engine/system/Registry.h"
#include "game/job/GameplayJob.h"
#include "game/job/InitJob.h"
#include "game/job/MainMenuJob.h"

#include "bench/BenchRun.h"
#include "bench/ChildProcess.h"
#include "bench/DataFolder.h"
#include "bench/PairedRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace KrellixAI;

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;
double g_loadedSeconds = 0;
double g_loaderWorkSeconds = 0;
double g_menuSeconds = 0;
bool g_stopWhenLoaded = false;
double g_startCpu = 0;
double g_loadedCpuSeconds = 0; // process CPU from the entry to the loader seen done
const char* g_levelToLoad = nullptr; // the level built once the start-up is loaded and handed over
int g_loadedFrames = 0;
double g_levelCpuSeconds = 0;
double g_levelWallSeconds = 0;
bool g_levelPlayable = false;
double g_firstFrameSeconds = 0;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

class TimedApplication : public KrellixAI::KrellixAIApplication {
public:
    void Render(Vorn::Surface* target) override {
        KrellixAIApplication::Render(target);
        double now = std::chrono::duration<double>(Clock::now() - g_start).count();
        if (g_firstFrameSeconds == 0)
            g_firstFrameSeconds = now;
        auto* startup = dynamic_cast<InitJob*>(GetCurrentJob());
        if (g_loadedSeconds == 0 && startup && startup->IsLoaded()) {
            g_loadedSeconds = now;
            g_loaderWorkSeconds = startup->GetLoadSeconds();
            g_loadedCpuSeconds = ProcessCpuSeconds() - g_startCpu;
            if (g_stopWhenLoaded)
                Exit();
        }
        // A frame after the loader was seen done, its update has handed the results over to the application.
        if (g_levelToLoad && g_loadedSeconds > 0 && ++g_loadedFrames == 2) {
            LoadLevelTimed();
            Exit();
        }
        auto* menu = dynamic_cast<MainMenuJob*>(GetCurrentJob());
        if (menu && menu->GetScreen()) {
            g_menuSeconds = now;
            Exit();
        }
    }

private:
    void LoadLevelTimed() {
        Vorn::g_registry->SetInt("/internal/storylevel", 0);
        Vorn::g_registry->SetString("/internal/levelfile", g_levelToLoad);
        GameplayJob job(GetServices(), g_levelToLoad);
        const double cpu = ProcessCpuSeconds();
        const Clock::time_point wall = Clock::now();
        g_levelPlayable = job.LoadLevel(g_levelToLoad);
        g_levelWallSeconds = std::chrono::duration<double>(Clock::now() - wall).count();
        g_levelCpuSeconds = ProcessCpuSeconds() - cpu;
    }
};

Vorn::PlaybookApplication* CreateTimed() { return new TimedApplication(); }

// False when the run has no data folder.
bool SetUpHeadless(bool paced) {
    setenv("VORN_PLATFORM", "headless", 1);
    // Paced, the logo's frames come at the display's 60 a second as in a real start; unpaced, the software
    // rasteriser draws them back to back and takes the cores from the loader.
    if (paced)
        unsetenv("VORN_PACING");
    else
        setenv("VORN_PACING", "0", 1);
    if (VornBench::DataFolder::Path().empty())
        return false;
    setenv("VORN_DATA_DIR", VornBench::DataFolder::Path().c_str(), 1);
    if (!getenv("VORN_APP_DIR"))
        setenv("VORN_APP_DIR", (std::filesystem::current_path() / "app/native/").c_str(), 1);
    return true;
}

constexpr const char* kNoDataFolder = "no data folder";

// One run of the program in the application folder appDir (empty: the build's own).
void RunProgram(const std::string& appDir) {
    const std::string own = (std::filesystem::current_path() / "app/native/").string();
    setenv("VORN_APP_DIR", appDir.empty() ? own.c_str() : appDir.c_str(), 1);
    g_loadedSeconds = g_loaderWorkSeconds = g_menuSeconds = 0;
    g_loadedFrames = 0;
    g_levelCpuSeconds = g_levelWallSeconds = 0;
    g_levelPlayable = false;
    g_loadedCpuSeconds = 0;
    g_startCpu = ProcessCpuSeconds();
    g_start = Clock::now();
    Vorn::PlaybookMain(&CreateTimed);
}

std::string BaselineAppDir() {
    const char* dir = getenv("VORN_BENCH_BASELINE_APP_DIR");
    return dir && *dir ? std::string(dir) : std::string();
}

void BM_StartUpLoader(benchmark::State& state) {
    if (!SetUpHeadless(state.range(0) != 0)) {
        state.SkipWithError(kNoDataFolder);
        return;
    }
    g_stopWhenLoaded = true;
    const std::string baseline = BaselineAppDir();
    double baselineSeconds = 0, seconds = 0;
    double baselineCpu = 0, cpu = 0;
    for (auto _ : state) {
        if (!baseline.empty()) {
            RunProgram(baseline);
            baselineSeconds += g_loaderWorkSeconds;
            baselineCpu += g_loadedCpuSeconds;
        }
        RunProgram("");
        cpu += g_loadedCpuSeconds;
        state.counters["cpu_s"] = g_loadedCpuSeconds;
        if (g_loaderWorkSeconds == 0) {
            state.SkipWithError("the start-up loader did not finish");
            break;
        }
        seconds += g_loaderWorkSeconds;
        state.SetIterationTime(g_loaderWorkSeconds);
        state.counters["entry_to_loaded_s"] = g_loadedSeconds;
    }
    if (!baseline.empty() && baselineSeconds > 0) {
        state.counters["vs_baseline"] = seconds / baselineSeconds;
        state.counters["cpu_vs_baseline"] = cpu / baselineCpu;
    }
    g_stopWhenLoaded = false;
}
BENCHMARK(BM_StartUpLoader)
    ->ArgName("paced")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(VornBench::SmokeOr(7, 1))
    ->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    if (!SetUpHeadless(false)) {
        state.SkipWithError(kNoDataFolder);
        return;
    }
    g_levelToLoad = "maps/surv_moon.xml";
    const std::string baseline = BaselineAppDir();
    double baselineCpu = 0, cpu = 0;
    for (auto _ : state) {
        if (!baseline.empty()) {
            RunProgram(baseline);
            baselineCpu += g_levelCpuSeconds;
        }
        RunProgram("");
        if (!g_levelPlayable) {
            state.SkipWithError("the level was not built (run from the build folder)");
            break;
        }
        cpu += g_levelCpuSeconds;
        state.SetIterationTime(g_levelCpuSeconds);
        state.counters["wall_s"] = g_levelWallSeconds;
    }
    if (!baseline.empty() && baselineCpu > 0)
        state.counters["vs_baseline"] = cpu / baselineCpu;
    g_levelToLoad = nullptr;
}
BENCHMARK(BM_LevelLoad)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(VornBench::SmokeOr(7, 1))
    ->Unit(benchmark::kMillisecond);

void BM_StartUpToMainMenu(benchmark::State& state) {
    if (!SetUpHeadless(false)) {
        state.SkipWithError(kNoDataFolder);
        return;
    }
    for (auto _ : state) {
        g_loadedSeconds = g_loaderWorkSeconds = g_menuSeconds = g_firstFrameSeconds = 0;
        g_start = Clock::now();
        if (Vorn::PlaybookMain(&CreateTimed) != 0 || g_menuSeconds == 0) {
            state.SkipWithError("the program did not reach the main menu");
            break;
        }
        state.SetIterationTime(g_menuSeconds);
        state.counters["loaded_s"] = g_loadedSeconds;
    }
}
BENCHMARK(BM_StartUpToMainMenu)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(VornBench::SmokeOr(3, 1))
    ->Unit(benchmark::kMillisecond);

// --- What a player waits for ---------------------------------------------------------------------------

// The run in the spawned process: set when VORN_STARTUP_SPAWNED_AT holds the parent's monotonic clock (in
// nanoseconds) just before the spawn, which every time is then counted from. It prints one line:
//   startup first_frame_s=<> loaded_s=<> loader_work_s=<> menu_s=<>
constexpr const char* kSpawnedAt = "VORN_STARTUP_SPAWNED_AT";

void BM_StartUpSpawnedRun(benchmark::State& state) {
    const long long spawnedAt = std::atoll(getenv(kSpawnedAt));
    if (!SetUpHeadless(true)) {
        state.SkipWithError(kNoDataFolder);
        return;
    }
    for (auto _ : state) {
        g_loadedSeconds = g_loaderWorkSeconds = g_menuSeconds = g_firstFrameSeconds = 0;
        g_start = Clock::time_point(std::chrono::nanoseconds(spawnedAt));
        if (Vorn::PlaybookMain(&CreateTimed) != 0 || g_menuSeconds == 0) {
            state.SkipWithError("the program did not reach the main menu");
            break;
        }
        std::printf("startup first_frame_s=%.4f loaded_s=%.4f loader_work_s=%.4f menu_s=%.4f\n", g_firstFrameSeconds,
                    g_loadedSeconds, g_loaderWorkSeconds, g_menuSeconds);
        std::fflush(stdout);
    }
}
// Registered only in the spawned process.
[[maybe_unused]] const bool g_spawnedRunRegistered =
    getenv(kSpawnedAt) &&
    benchmark::RegisterBenchmark("BM_StartUpSpawnedRun", BM_StartUpSpawnedRun)->Iterations(1) != nullptr;

double LoadAverage() {
    double load = -1;
    if (std::FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf", &load) != 1)
            load = -1;
        std::fclose(in);
    }
    return load;
}

void BM_StartUpAsAPlayerSees(benchmark::State& state) {
    std::vector<double> firstFrame, loaded, loaderWork, menu, loads;
    for (auto _ : state) {
        loads.push_back(LoadAverage());
        const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
        VornBench::ChildProcess child;
        if (!child.Start({"/proc/self/exe", "--benchmark_filter=^BM_StartUpSpawnedRun/"},
                         {std::string(kSpawnedAt) + "=" + std::to_string(now)}, std::chrono::seconds(120))) {
            state.SkipWithError("the program could not be started");
            break;
        }
        double f = 0, l = 0, w = 0, m = 0;
        bool measured = false;
        for (std::string line; !measured && child.ReadLine(line);)
            measured = std::sscanf(line.c_str(), "startup first_frame_s=%lf loaded_s=%lf loader_work_s=%lf menu_s=%lf",
                                   &f, &l, &w, &m) == 4;
        child.Wait();
        if (!measured) {
            state.SkipWithError("the program did not reach the main menu in time (run from the build folder)");
            break;
        }
        state.SetIterationTime(m);
        firstFrame.push_back(f);
        loaded.push_back(l);
        loaderWork.push_back(w);
        menu.push_back(m);
    }
    using VornBench::PairedRounds;
    state.counters["to_first_frame_s"] = PairedRounds::Median(firstFrame);
    state.counters["to_first_frame_s_min"] = PairedRounds::Min(firstFrame);
    state.counters["to_loaded_s"] = PairedRounds::Median(loaded);
    state.counters["to_loaded_s_max"] = PairedRounds::Max(loaded);
    state.counters["loader_work_s"] = PairedRounds::Median(loaderWork);
    state.counters["to_menu_s"] = PairedRounds::Median(menu);
    state.counters["to_menu_s_min"] = PairedRounds::Min(menu);
    state.counters["load_avg"] = PairedRounds::Median(loads);
}
BENCHMARK(BM_StartUpAsAPlayerSees)
    ->UseManualTime()
    ->Iterations(VornBench::SmokeOr(5, 1))
    ->Unit(benchmark::kMillisecond);

// What one run of a program cost the process itself: CPU (user and system) and page faults, the two that a busy
// machine disturbs least.
struct SpawnCost {
    double cpuSeconds = 0;
    long faults = 0;
};

// Wall seconds of one run of the program to its end, with `extra` added to the environment; < 0 on failure,
// or when it did not end within ten seconds (an old build that does not know VORN_EXIT_AT_MAIN would run on).
double SpawnSeconds(const char* program, const char* extra, SpawnCost* cost = nullptr) {
    std::vector<std::string> added;
    if (extra && *extra)
        added.push_back(extra);
    const Clock::time_point start = Clock::now();
    VornBench::ChildProcess child;
    if (!child.Start({program}, added, std::chrono::seconds(10)))
        return -1;
    rusage usage{};
    if (child.Wait(&usage) != 0)
        return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (cost) {
        cost->cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        cost->faults = usage.ru_minflt + usage.ru_majflt;
    }
    return seconds;
}

void BM_ProcessStartToMain(benchmark::State& state) {
    double trueSeconds = 0, cpuSeconds = 0, trueCpuSeconds = 0;
    double faults = 0;
    for (auto _ : state) {
        SpawnCost cost, trueCost;
        const double program = SpawnSeconds("./zentarok", "VORN_EXIT_AT_MAIN=1", &cost);
        const double plain = SpawnSeconds("/bin/true", nullptr, &trueCost);
        if (program < 0 || plain < 0) {
            state.SkipWithError("./zentarok or /bin/true did not run (run from the build folder)");
            break;
        }
        state.SetIterationTime(program);
        trueSeconds += plain;
        cpuSeconds += cost.cpuSeconds;
        trueCpuSeconds += trueCost.cpuSeconds;
        faults += double(cost.faults);
    }
    state.counters["true_ms"] = benchmark::Counter(trueSeconds * 1000, benchmark::Counter::kAvgIterations);
    // The program's own CPU to main and the pages it touched on the way (each library mapped, each relocated
    // page copied): what the start costs apart from waiting for a core.
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["true_cpu_ms"] = benchmark::Counter(trueCpuSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
// The least of the repetitions beside the median: on a loaded machine the least is the cost of the start itself.
BENCHMARK(BM_ProcessStartToMain)
    ->UseManualTime()
    ->Iterations(VornBench::SmokeOr(20, 1))
    ->Repetitions(VornBench::SmokeOr(5, 1))
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace
