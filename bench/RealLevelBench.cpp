// Frames of the real game in a shipped survival map, with a GL that does nothing (the CPU side alone). The
// application starts headless from the build folder (./app/native/ holds data.pak and the art sets) on a fresh data
// folder, loads as a player's start does, and once its start-up data is in, builds the levels as the gameplay job
// builds them (GameplayJob::LoadLevel: "GameLogic.lua", the map and its script), with every tutorial page seen and
// auto-aim off. Each level is then played as a player plays it, with only these changes:
// - the population is held: the crowd starts scattered over the map and every frame, outside the measure, as
//   many monsters as were killed come again from the map's spawn points (as the waves bring them, the eleven
//   kinds in turn);
// - the player is healed to full health every frame, so that it never dies;
// - the player holds the aim pad (the floating pad, pressed low on the right and turned once round every two
//   seconds) and fires the chaingun and the rocket launcher in turn, each for two seconds, picked up again at
//   every turn so that neither runs dry.
// The survival waves themselves add nobody (the crowd is above their limit); the script's drops, the pickups,
// orbs, floor marks, sounds, HUD and in-game menu run as in play.
//
// A frame is what the game does for one frame of 1/60 s: the gameplay job's update (the game manager's frame,
// with one fixed step of the script's "Tick" and the entities, and the HUD's five questions to the script) and
// its drawing (the world, the overlay, the banner), then the batch's flush. Time is the thread's CPU time.
// Before the measure each level plays ten seconds of game time, so that the crowd has gathered on the player.
//
// - BM_RealLevelScaling: 500 and 2,000 monsters at once in one process, one frame of each in turn per iteration
//   (CrowdScaling.h): each size's median, minimum and longest frame (us_med_<n>, us_min_<n>, us_max_<n>) and the
//   ratios of the two sizes from the same run.
//   The order turns every iteration, so half of a size's frames come right after a frame of the other level, which
//   has just filled the caches with its own data, and half after a frame of their own level, as frames follow
//   each other in play: us_med_<n>_after_<m> is the median of the frames of n that came right after one of m.
//   Beside them, from every 20th frame outside the measure: the mean of living monsters (alive_<n>), of pairs
//   of monsters closer than the friend radius of 24 units, where the avoidance acts (pairs_<n>), of shots in
//   flight (shots_<n>), of floor marks fading (decals_<n>; the ring's 256 come on top), and the kills a second
//   (kills_s_<n>); steps_<n> is the fixed steps per frame (1 when the
//   frame is as said). load_start and load_end: the machine's load average over a minute (/proc/loadavg) when
//   the measure started and ended.
// - BM_RealLevelFrame/<map>/<n>: one level alone in each of the four maps, the same frames: a player meets one
//   crowd at a time, so this is the frame a player's machine has to make (for a profiler: the measured frame is
//   the function MeasuredFrameOf<n>, e.g. valgrind --tool=callgrind --toggle-collect='*MeasuredFrameOf<500>*'; the
//   same works in the scaling benchmark for one size of the two).
// Each run (and each repetition) plays one of a fixed series of scenes, the next one each time; VORN_BENCH_SCENE=k
// starts the series at its k-th scene (0 first), so that a profiler can look at one scene alone. Scenes of one map
// differ widely (the crowd's start decides how many it kills, and with the kills the floor marks fading at once
// run from a few thousand to tens of thousands), so every benchmark plays six scenes, one a repetition, and
// reports each beside their median (the _median lines, counters included).
// Run it from the build folder, pinned to one core (taskset -c <core>). A smoke run plays each benchmark's first
// scene for a frame after two of warm-up.

#include "engine/application/playbook/PlaybookMain.h"
#include "engine/base/RNG.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lua.h"
#include "bench/BenchRun.h"
#include "bench/CrowdScaling.h"
#include "bench/DataFolder.h"
#include "game/audio/AudioManager.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterDraws.h"
#include "game/job/GameplayJob.h"
#include "game/job/InitJob.h"
#include "game/level/GameManager.h"
#include "game/progression/Mission.h"
#include "game/settings/RegistryKeys.h"
#include "game/settings/Settings.h"
#include "game/shell/KrellixAIApplication.h"
#include "game/shot/ShotManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace KrellixAI;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kScenes = 6;             // repetitions of each benchmark, each a scene of its own
constexpr int kWarmUpFrames = 600;
constexpr int kTurnFrames = 120;        // two seconds: one turn of the aim, one weapon's spell
constexpr int kSampleEvery = 20;        // frames between the samples of the counters beside the measure
constexpr float kFriendRadius = 24.0f;  // the game script's avoidance radius (Steering.friendRadius)

// The benchmark's hand in each level's script state: the crowd's start and its arrivals, the weapons, the healing.
const char* const kLevelHand = R"(
local arrived = 0
local function NextKind()
    arrived = arrived + 1
    return MonsterTypes[arrived % #MonsterTypes + 1]
end
function BenchScatter(count)
    for _ = 1, count do
        EntityManager:Add(40 + math.random() * (MapW - 80), 40 + math.random() * (MapH - 80), NextKind())
    end
end
function BenchArrive(count)
    local spawns = CurrentLevel.spawns
    for _ = 1, count do
        local x, y, r = SpawnPoint(spawns[arrived % #spawns + 1])
        local angle, distance = math.random() * 2 * math.pi, math.random() * r
        EntityManager:AddDelayed(x + math.cos(angle) * distance, y + math.sin(angle) * distance, NextKind())
    end
    EntityManager:SpawnTickFinished()
end
local hands = { PickupType.Minigun, PickupType.RocketLauncher }
function BenchTakeWeapon(turn)
    PickupWeapon(hands[turn % 2 + 1])
end
function BenchHeal()
    local x = PlayerPosition()
    if x then Player:SetHitPoints(PlayerHP) end
end
)";

// The monsters' attack-sound throttle reads the wall clock, and what it lets through draws from the game's
// generator; on the benchmark's clock (a frame of any level is 1/60 s) every run draws alike.
double g_frameClockMs = 0;
uint64_t FrameClock() {
    return uint64_t(g_frameClockMs);
}

double LoadAverage() {
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// Runs a chunk in the state; false with the error printed.
bool RunChunk(lua_State* L, const char* code) {
    if (luaL_loadstring(L, code) == 0 && lua_pcall(L, 0, 0, 0) == 0)
        return true;
    std::fprintf(stderr, "RealLevelBench: %s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

// Calls the global function with one number; false with the error printed.
bool CallWith(lua_State* L, const char* function, double argument) {
    lua_getglobal(L, function);
    lua_pushnumber(L, argument);
    if (lua_pcall(L, 1, 0, 0) == 0)
        return true;
    std::fprintf(stderr, "RealLevelBench: %s: %s\n", function, lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

double GlobalNumber(lua_State* L, const char* name) {
    lua_getglobal(L, name);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// One survival level of the real game with its population held.
class RealLevel {
public:
    RealLevel(const Services& services, const char* map, int population, Vorn::Surface* screen)
        : job(std::make_unique<GameplayJob>(services, map)), services(services), population(population),
          screen(screen) {
        ok = job->LoadLevel(map);
        game = job->GetGameManager();
        ok = ok && game && RunChunk(State(), kLevelHand) && CallWith(State(), "BenchScatter", population) &&
             CallWith(State(), "BenchTakeWeapon", 0);
        if (!ok)
            return;
        // The floating aim pad, pressed low on the right (clear of the pause box in the middle and of the menu).
        padX = screen->width * 4 / 5;
        padY = screen->height * 3 / 4;
        MakeCurrent();
        job->OnTouchDown(padX, padY, 0);
        for (int frame = 0; frame < VornBench::SmokeOr(kWarmUpFrames, 2); ++frame) {
            Prepare();
            Play();
        }
        startTicks = GlobalNumber(State(), "Ticks");
        startKills = GlobalNumber(State(), "Kills");
        frames = 0;
        aliveSum = pairSum = shotSum = decalSum = 0;
        sampled = 0;
    }
    ~RealLevel() {
        MakeCurrent();
        job = nullptr;
    }
    RealLevel(const RealLevel&) = delete;
    RealLevel& operator=(const RealLevel&) = delete;

    bool IsPlayable() const { return ok; }

    // The level becomes the one the run-wide audio and missions hear of, as the gameplay job's level is.
    void MakeCurrent() {
        GameManager::s_instance = game;
        if (services.audio)
            services.audio->SetListener(game);
        if (services.missions)
            services.missions->SetBanner(game);
    }

    // Before each frame, outside the measure: the fallen replaced, the player healed, the aim turned, the weapon
    // changed every turn; every so often the counters sampled.
    void Prepare() {
        MakeCurrent();
        lua_State* L = State();
        const int missing = population - Living();
        if (missing > 0)
            CallWith(L, "BenchArrive", missing);
        lua_getglobal(L, "BenchHeal");
        lua_pcall(L, 0, 0, 0);
        if (frames % kTurnFrames == 0)
            CallWith(L, "BenchTakeWeapon", frames / kTurnFrames);
        const float angle = 2.0f * float(M_PI) * float(frames % kTurnFrames) / float(kTurnFrames);
        const int reach = screen->width / 16;
        job->OnTouchMove(padX + int(float(reach) * std::cos(angle)), padY + int(float(reach) * std::sin(angle)), 0);
        if (frames % kSampleEvery == 0)
            Sample();
        ++frames;
    }

    // One frame of the game: the job's update and drawing, the batch flushed as the window's present does.
    __attribute__((noinline)) void Play() {
        g_frameClockMs += 1000.0 / 60.0;
        job->Update(kFrame);
        job->Render(screen);
        Vorn::g_batcher->Flush();
    }

    int GetPopulation() const { return population; }

    // The counters beside the measure, as <name>_<population>.
    void Report(benchmark::State& state) {
        const std::string n = std::to_string(population);
        const double samples = sampled > 0 ? double(sampled) : 1.0;
        state.counters["alive_" + n] = aliveSum / samples;
        state.counters["pairs_" + n] = pairSum / samples;
        state.counters["shots_" + n] = shotSum / samples;
        state.counters["decals_" + n] = decalSum / samples;
        const double seconds = double(frames) * double(kFrame);
        state.counters["kills_s_" + n] = seconds > 0 ? (GlobalNumber(State(), "Kills") - startKills) / seconds : 0;
        state.counters["steps_" + n] = frames > 0 ? (GlobalNumber(State(), "Ticks") - startTicks) / double(frames) : 0;
    }

private:
    lua_State* State() const { return game->GetLua()->GetState(); }

    // Living monsters and those of spawn groups not yet out.
    int Living() const {
        int living = 0;
        game->state.entityManager->GetEntities().ForEach(
            [&](const Entity* e) { living += e->type != Entity::Player && e->deathState == 0; });
        for (const SpawnGroup& group : game->state.entityManager->GetSpawnGroups())
            living += group.spawned ? 0 : int(group.entries.size());
        return living;
    }

    void Sample() {
        positions.clear();
        game->state.entityManager->GetEntities().ForEach([&](const Entity* e) {
            if (e->type != Entity::Player && e->deathState == 0)
                positions.emplace_back(e->x, e->y);
        });
        long pairs = 0;
        const float reach = kFriendRadius * kFriendRadius;
        for (std::size_t i = 0; i < positions.size(); ++i)
            for (std::size_t j = i + 1; j < positions.size(); ++j) {
                const float dx = positions[i].x - positions[j].x, dy = positions[i].y - positions[j].y;
                pairs += dx * dx + dy * dy < reach;
            }
        aliveSum += double(positions.size());
        pairSum += double(pairs);
        shotSum += double(game->state.shotManager->GetLiveShotCount());
        decalSum += double(game->state.decals.GetFading().Size());
        ++sampled;
    }

    std::unique_ptr<GameplayJob> job;
    const Services& services;
    GameManager* game = nullptr;
    int population;
    Vorn::Surface* screen;
    bool ok = false;
    int padX = 0, padY = 0;
    int frames = 0;
    double startTicks = 0, startKills = 0;
    std::vector<Vector<float>> positions;
    double aliveSum = 0, pairSum = 0, shotSum = 0, decalSum = 0;
    int sampled = 0;
};

// A measured frame, under a name of its own for each crowd size, so that a profiler can collect the measured frames
// of one size alone, leaving out the warm-up.
template <int N>
__attribute__((noipa)) void MeasuredFrameOf(RealLevel& level) {
    level.Play();
    // Not a tail call: the frame keeps this name on the profiler's call stacks.
    asm volatile("" ::: "memory");
}

void MeasuredFrame(RealLevel& level) {
    if (level.GetPopulation() == 500)
        MeasuredFrameOf<500>(level);
    else if (level.GetPopulation() == 2000)
        MeasuredFrameOf<2000>(level);
    else
        MeasuredFrameOf<0>(level);
}

// What runs once the application's start-up data is in: the benchmark's body, with the application and its screen.
using Body = std::function<void(KrellixAIApplication&, Vorn::Surface*)>;
Body g_body;

class BenchApplication : public KrellixAIApplication {
public:
    void Render(Vorn::Surface* target) override {
        KrellixAIApplication::Render(target);
        auto* startup = dynamic_cast<InitJob*>(GetCurrentJob());
        if (startup && startup->IsLoaded())
            ++loadedFrames;
        // A frame after the loader was seen done, its update has handed the results over to the application.
        if (loadedFrames == 2) {
            g_body(*this, target);
            Exit();
        }
    }

private:
    int loadedFrames = 0;
};

Vorn::PlaybookApplication* CreateBenchApplication() { return new BenchApplication(); }

// Starts the application headless on a fresh data folder, runs body once its start-up data is in, and ends it.
void RunInApplication(benchmark::State& state, const Body& body) {
    if (!VornBench::DataFolder::Empty()) {
        state.SkipWithError("no data folder");
        return;
    }
    setenv("VORN_PLATFORM", "headless", 1);
    setenv("VORN_PACING", "0", 1);
    setenv("VORN_DATA_DIR", VornBench::DataFolder::Path().c_str(), 1);
    setenv("VORN_APP_DIR", (std::filesystem::current_path() / "app/native/").c_str(), 1);
    bool ran = false;
    g_body = [&](KrellixAIApplication& app, Vorn::Surface* screen) {
        ran = true;
        body(app, screen);
    };
    // Null GL from the start: the textures and shaders are made on it too, so nothing is handed between GLs.
    Vorn::SetNullGL();
    const AttackSoundThrottle::Clock wallClock = AttackSoundThrottle::s_clock;
    AttackSoundThrottle::s_clock = FrameClock;
    g_frameClockMs = 0;
    for (AttackSoundThrottle* throttle : {&g_octopusAttackSound, &g_floaterAttackSound, &g_houndAttackSound})
        throttle->nextAllowedMs = 0;
    Vorn::PlaybookMain(&CreateBenchApplication);
    AttackSoundThrottle::s_clock = wallClock;
    Vorn::SetRealGL();
    g_body = nullptr;
    if (!ran)
        state.SkipWithError("the application did not load (run from the build folder)");
}

// The settings of a player who has seen every tutorial page and plays without auto-aim, in a survival map.
void SetUpPlayer(const char* map) {
    Settings::Set(RegistryKeys::kStoryLevel, 0);
    Settings::Set(RegistryKeys::kLevelFile, map);
    Settings::Set(RegistryKeys::kAutoAim, false);
    Settings::Set(RegistryKeys::kPauseDone, true);
    for (int page = 1; page <= 8; ++page)
        Settings::Set(RegistryKeys::TutorialPage(page), true);
}

using Levels = std::vector<std::unique_ptr<RealLevel>>;

// The levels of the given populations in the map; empty, with the benchmark skipped, when one cannot be played.
Levels MakeLevels(benchmark::State& state, KrellixAIApplication& app, Vorn::Surface* screen, const char* map,
                  const std::vector<int>& populations) {
    SetUpPlayer(map);
    // The scene of a run is one of a fixed series: the game's generator (and through it the scripts' seed) starts
    // from the run's seed, so runs with the same number play alike, and repetitions play different scenes.
    static std::map<std::string, unsigned> runs;
    std::string scene = map;
    for (int population : populations)
        scene.append(1, ' ').append(std::to_string(population));
    const char* first = std::getenv("VORN_BENCH_SCENE");
    Vorn::g_rng.Seed(57 + (first ? unsigned(std::atoi(first)) : 0u) + runs[scene]++);
    Levels levels;
    for (int population : populations) {
        levels.push_back(std::make_unique<RealLevel>(app.GetServices(), map, population, screen));
        if (!levels.back()->IsPlayable()) {
            state.SkipWithError("the survival map could not be played");
            return {};
        }
    }
    return levels;
}

void BM_RealLevelScaling(benchmark::State& state, const char* map) {
    RunInApplication(state, [&](KrellixAIApplication& app, Vorn::Surface* screen) {
        const std::vector<int> populations = {500, 2000};
        Levels levels = MakeLevels(state, app, screen, map, populations);
        if (levels.empty())
            return;
        VornBench::CrowdScaling scaling(populations);
        state.counters["load_start"] = LoadAverage();
        for (auto _ : state) {
            scaling.Round(
                state, [&](std::size_t i) { levels[i]->Prepare(); },
                [&](std::size_t i) { MeasuredFrame(*levels[i]); });
        }
        state.counters["load_end"] = LoadAverage();
        scaling.Report(state);
        for (std::size_t i = 0; i < scaling.Count(); ++i)
            for (std::size_t previous = 0; previous < scaling.Count(); ++previous)
                state.counters["us_med_" + scaling.Name(i) + "_after_" + scaling.Name(previous)] =
                    scaling.After(i, previous).median;
        for (const std::unique_ptr<RealLevel>& level : levels)
            level->Report(state);
    });
}

void BM_RealLevelFrame(benchmark::State& state, const char* map) {
    RunInApplication(state, [&](KrellixAIApplication& app, Vorn::Surface* screen) {
        const int population = int(state.range(0));
        Levels levels = MakeLevels(state, app, screen, map, {population});
        if (levels.empty())
            return;
        RealLevel& level = *levels.front();
        VornBench::CrowdScaling timing(std::vector<int>{population});
        state.counters["load_start"] = LoadAverage();
        for (auto _ : state)
            timing.Round(state, [&](std::size_t) { level.Prepare(); }, [&](std::size_t) { MeasuredFrame(level); });
        state.counters["load_end"] = LoadAverage();
        timing.ReportEach(state);
        level.Report(state);
    });
}

// The settings every real-level benchmark shares.
void PlayScenes(benchmark::internal::Benchmark* b) {
    b->Iterations(VornBench::SmokeOr(600, 1))
        ->Repetitions(VornBench::SmokeOr(kScenes, 1))
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK_CAPTURE(BM_RealLevelScaling, moon, "maps/surv_moon.xml")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelScaling, mars, "maps/surv_mars.xml")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelScaling, ice, "maps/surv_ice.xml")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelScaling, ship, "maps/surv_ship.xml")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelFrame, moon, "maps/surv_moon.xml")->Arg(500)->Arg(2000)->ArgName("monsters")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelFrame, mars, "maps/surv_mars.xml")->Arg(500)->Arg(2000)->ArgName("monsters")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelFrame, ice, "maps/surv_ice.xml")->Arg(500)->Arg(2000)->ArgName("monsters")->Apply(PlayScenes);
BENCHMARK_CAPTURE(BM_RealLevelFrame, ship, "maps/surv_ship.xml")->Arg(500)->Arg(2000)->ArgName("monsters")->Apply(PlayScenes);
