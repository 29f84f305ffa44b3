// Start-up of the game, headless with unpaced frames (VORN_PACING=0): the time from the process's entry to the
// first drawn frame of the main menu, and to the end of the start-up loader. The start-up holds its logo for
// three seconds whatever the load costs, so the menu comes at three seconds plus the frame the intro movie needs
// (absent here); the loader time is what the content costs.
// Runs from the build folder (the application folder ./app/native/ holds data.pak).

#include "engine/application/playbook/PlaybookMain.h"
#include "game/KrellixAIApplication.h"
#include "game/job/InitJob.h"
#include "game/job/MainMenuJob.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;
double g_loadedSeconds = 0;
double g_menuSeconds = 0;

class TimedApplication : public KrellixAI::KrellixAIApplication {
public:
    void Render(Vorn::Surface* target) override {
        KrellixAIApplication::Render(target);
        double now = std::chrono::duration<double>(Clock::now() - g_start).count();
        auto* startup = dynamic_cast<InitJob*>(GetCurrentJob());
        if (g_loadedSeconds == 0 && startup && startup->IsLoaded())
            g_loadedSeconds = now;
        auto* menu = dynamic_cast<MainMenuJob*>(GetCurrentJob());
        if (menu && menu->GetScreen()) {
            g_menuSeconds = now;
            Exit();
        }
    }
};

Vorn::PlaybookApplication* CreateTimed() { return new TimedApplication(); }

void BM_StartUpToMainMenu(benchmark::State& state) {
    setenv("VORN_PLATFORM", "headless", 1);
    setenv("VORN_PACING", "0", 1);
    std::filesystem::create_directories("/tmp/vorn_startup_bench/data");
    setenv("VORN_DATA_DIR", "/tmp/vorn_startup_bench/data/", 1);
    for (auto _ : state) {
        g_loadedSeconds = g_menuSeconds = 0;
        g_start = Clock::now();
        if (Vorn::PlaybookMain(&CreateTimed) != 0 || g_menuSeconds == 0) {
            state.SkipWithError("the program did not reach the main menu");
            break;
        }
        state.SetIterationTime(g_menuSeconds);
        state.counters["loaded_s"] = g_loadedSeconds;
    }
}
BENCHMARK(BM_StartUpToMainMenu)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace
