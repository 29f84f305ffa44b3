// One frame of play with a GL that does nothing (the CPU side alone), for 100, 500 and 2,000 monsters on a
// 2000 x 2000 map with 200 obstacles, the camera on the player in the middle. For every 100 monsters the player
// fires one shot a frame (up to 20 in flight; most end on a monster soon), one explosion runs (sparks and gory
// ones in turn, each starting its particle burst), one steam geyser blows, and ten pickups lie around the player;
// one magic orb a frame is dropped beside the player for the magnet to pull in and collect. A full decal ring
// takes fresh splats every frame (so marks keep moving to the fading list) and impact animations keep coming.
// A frame is the game manager's Update (one fixed step: a "Tick" that runs the game script's passes - grid, shot
// avoidance, obstacles, avoidance and ram, behaviours, grid again, shots, bites, blast blood, reaping - then the
// entities' step, then the per-frame managers, decals, animations) followed by its world and overlay drawing.
// BM_GameFrameUpdate and BM_GameFrameRender split the frame in its two halves; BM_GameFramePasses times its parts
// (counters us_*: microseconds per frame). What play adds each frame (shots, explosions, pickups) is added
// outside the measure. The monsters have hit points enough never to die, and the crowd and the player go back to
// their start every 60 frames, so every frame measures the same scene. The other counters are the mean particle
// count and the counts at the end of the run. BM_GameFrameScaling holds the three crowds at once and measures a
// frame of each in turn (thread CPU time), reporting each size's median and minimum and their ratios from the same
// run (see CrowdScaling.h). BM_GameFrameLongRun plays the 500-monster level for half an hour of game time and
// reports the resident set's first-minute peak, later peak and end. Needs krellix.

#include "bench/BenchLevel.h"
#include "bench/BenchObstacles.h"
#include "bench/BenchRun.h"
#include "bench/CrowdScaling.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/batcher/Batcher.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/world/Map.h"
#include "game/pickup/PickupManager.h"
#include "game/world/RenderableManager.h"
#include "game/entity/EntityManager.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/shot/ShotManager.h"
#include "game/core/ShotType.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

using namespace KrellixAI;

namespace {

constexpr float kMapSize = 2000.0f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCentre = kMapSize / 2;
constexpr float kForever = 1e9f;

// Seconds spent in each pass of the fixed step, summed while BM_GameFramePasses runs (null otherwise).
struct PassTimes {
    static constexpr int kCount = 9;
    static constexpr const char* kNames[kCount] = {"us_grid",  "us_shot_avoid", "us_obstacles", "us_avoid_ram",
                                                   "us_behaviours", "us_shots", "us_bites", "us_blast_blood",
                                                   "us_reaping"};
    double seconds[kCount] = {};
};
PassTimes* g_passTimes = nullptr;

template <class Pass>
void RunPass(int index, Pass pass) {
    if (!g_passTimes) {
        pass();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    pass();
    g_passTimes->seconds[index] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fixed step as the game script runs it, with its steering and shot numbers; the script's own weapon and wave
// steps are left out (the benchmark feeds the shots). Both grid builds count as the grid pass.
// The level is the function's upvalue.
int Tick(lua_State* L) {
    auto* game = static_cast<GameManager*>(lua_touserdata(L, lua_upvalueindex(1)));
    RunPass(0, [&] {
        game->state.shotManager->StepElectricity();
        Steering::FillSegmentTable(game->state);
    });
    RunPass(1, [&] { Steering::CalculateShotAvoidance(game->state, 60); });
    RunPass(2, [&] { Steering::CalculateObstacles(game->state, 40, 1.5f); });
    RunPass(3, [&] { Steering::CalculateAvoidanceAndRam(game->state, 24, 0.6f, 26, 4); });
    RunPass(4, [&] { game->state.entityManager->UpdateBehaviors(1.0f); });
    RunPass(0, [&] {
        Steering::FillSegmentTable(game->state);
        game->state.shotManager->SpawnElectricity();
    });
    RunPass(5, [&] {
        game->shotResolver.ProcessShots(20);
        game->effects.PlayEvents();
    });
    RunPass(6, [&] {
        game->shotResolver.MonstersEatPlayer(12);
        game->effects.PlayEvents();
    });
    RunPass(7, [&] {
        game->shotResolver.ProcessExplosions();
        game->effects.PlayEvents();
    });
    RunPass(8, [&] { game->state.entityManager->GrimReaper(); });
    return 0;
}

// An animation of eight frames of picture.
Vorn::SmartPtr<Vorn::AnimatedSurface> Animation(Vorn::Surface* picture, bool loop) {
    std::vector<Vorn::AnimatedSurface::Frame> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(Vorn::AnimatedSurface::Frame{picture, 0.05f, 0, 0});
    return new Vorn::AnimatedSurface(frames, loop, nullptr);
}

struct FrameLevel {
    // rockets: the fed shots are rockets, so that each one ending on a monster blasts inside the measured frame.
    explicit FrameLevel(int count, bool rockets = false) : firesRockets(rockets) {
        // The effects look their pictures up when they are made.
        VornBench::BenchArt::Hold("gfx/fx/geiser.png@linear", art.image);
        for (int i = 1; i <= 11; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "gfx/fx/gib_%02i.png@linear", i);
            VornBench::BenchArt::Hold(name, art.image);
        }
        VornBench::BenchArt::Hold("gfx/items/orb.ani", Vorn::SmartPtr<Vorn::Surface>(Animation(art.image, true).Get()));

        game = new GameManager();
        game->state.lua = new Vorn::Lua();
        lua_State* L = game->state.lua->GetState();
        lua_pushlightuserdata(L, game.Get());
        lua_pushcclosure(L, Tick, 1);
        lua_setglobal(L, "Tick");
        game->state.stats = new Stats();
        // Counted: the map holds the draw list too.
        drawList = new RenderableManager();
        game->state.renderables = drawList.Get();
        manager = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = manager.Get();
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        shots = new ShotManager(game->state.lua);
        shots->SetLevel(game.Get());
        game->state.shotManager = shots.Get();
        particles = new ParticleSystem();
        game->state.particleSystem = particles.Get();
        explosions = new ExplosionManager(game->state.lua);
        explosions->SetLevel(game.Get());
        game->state.explosionManager = explosions.Get();
        pickups = new PickupManager(game->state.lua);
        pickups->SetLevel(game.Get());
        game->state.pickupManager = pickups.Get();
        ArmPickups();
        map = new Map(game->state.lua);
        map->SetViewSize(1024, 600);
        map->SetMapSize(int(kMapSize), int(kMapSize));
        map->MoveCamera(kCentre, kCentre);
        game->state.map = map.Get();
        game->state.worldBounds[0] = game->state.worldBounds[1] = -566;
        game->state.worldBounds[2] = game->state.worldBounds[3] = kMapSize + 566;
        AvoidMapBorders::s_mapSize = Vector<float>(kMapSize, kMapSize);
        for (bool& shown : game->guide.shown)
            shown = true;

        VornBench::AddWalkSets(game.Get(), Entity::Player, Entity::HoundShooting, art.sprite.Get());
        for (Vorn::SmartPtr<Vorn::Surface>& splat : game->state.splatPictures)
            splat = art.image;
        for (int index = EffectPicture::Spark1; index <= EffectPicture::Blood4; ++index)
            game->state.effectPictures[index] = Animation(art.image, false).Get();

        EntityTypeData row;
        row.hitPoints = kForever;
        row.turnRate = 0.1f;
        row.speed = 2;
        VornBench::SetEveryTypeData(manager.Get(), row);
        std::mt19937 seeded(11);
        AddObstacleField(obstacles.Get(), seeded, kMapSize, 200);
        game->state.player = manager->AddEntity(kCentre, kCentre, Entity::Player);
        game->state.player->hitPoints = kForever;
        crowd.Add(
            manager.Get(), seeded, kMapSize, count, [](int i) { return Entity::OctopusSimple + i % 11; },
            [](Entity*) {});
        manager->SetupBehaviors();
        // The rocket's blast of the game script.
        game->state.rocketExplosion = ExplosionParams{0.2f, 2.5f, 300, 0.35f, 80, 350};
        shotCount = count / 5;
        shotsPerFrame = count / 100;
        explosionCount = count / 100;
        pickupCount = count / 10;
        for (int i = 0; i < 256; ++i)
            game->AddSplats(InView(seeded), 1);
        for (int i = 0; i < count / 100; ++i) {
            const Vector<float> at = InView(seeded);
            game->AddGeyserEmitter(at.x, at.y);
        }
        // Past the spawn wait, as in play.
        for (int step = 0; step < 60; ++step)
            game->Update(kFrame);
    }
    ~FrameLevel() {
        pickups = nullptr;
        explosions = nullptr;
        particles = nullptr;
        map = nullptr;
        shots = nullptr;
        obstacles = nullptr;
        manager = nullptr;
        game = nullptr;
        drawList = nullptr;
    }

    // The pickups' pictures, glows and animations (the dictionary knows none but the orb's).
    void ArmPickups() {
        const PickupArt& pictures = pickups->GetArt();
        for (const Vorn::SmartPtr<GfxAsset>& asset : pictures.pictures)
            if (asset)
                asset->image = art.image;
        for (int frame = 0; frame < PickupArt::kGlowFrames; ++frame) {
            pictures.itemGlow[frame]->image = art.image;
            pictures.weaponGlow[frame]->image = art.image;
        }
        pickups->itemAppear = pickups->weaponAppear = Animation(art.image, false);
        pickups->itemCollect = pickups->weaponCollect = Animation(art.image, false);
    }

    // A point of the 800 x 500 middle of the view.
    Vector<float> InView(std::mt19937& from) const {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        return Vector<float>(kCentre + 400 * unit(from), kCentre + 250 * unit(from));
    }

    // What play adds each frame: shots towards a full flight, explosions to keep the blasts running, pickups
    // to keep the ground full and an orb for the magnet, three splats and a couple of impacts.
    void Feed() {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int fired = 0; fired < shotsPerFrame && int(shots->GetLiveShotCount()) < shotCount; ++fired) {
            float angle = 3.14159265f * unit(random);
            game->AddShot(game->state.player, kCentre, kCentre, std::sin(angle), std::cos(angle), 20, 1, 0,
                          firesRockets ? ShotType::Rocket : ShotType::Bullet, 60, 1, false, false);
        }
        while (int(explosions->GetExplosions().Size()) < explosionCount) {
            // The rocket's blast of the game script.
            const ExplosionParams blast{0.2f, 2.5f, 300, 0.35f, 80, 350};
            explosions->AddExplosion(InView(random), blast, ++explosionsAdded % 2 == 0, ShotType::Rocket);
        }
        // Lying out of the player's reach, each kind but the orb in turn.
        while (int(pickups->GetPickups().Size()) - LyingOrbs() < pickupCount) {
            Vector<float> at = InView(random);
            if (std::fabs(at.x - kCentre) < 60)
                at.x += 120;
            pickups->AddPickup(at.x, at.y, ++pickupsAdded % PickupKinds::MagicOrb, kForever, nullptr);
        }
        const float angle = 3.14159265f * unit(random);
        pickups->AddPickup(game->state.player->x + 60 * std::cos(angle), game->state.player->y + 60 * std::sin(angle),
                           PickupKinds::MagicOrb, kForever, nullptr);
        Vector<float> near = InView(random);
        game->AddSplats(near, 3);
        for (int i = 0; i < int(crowd.monsters.size()) / 250 + 1; ++i)
            game->AddImpactAnimation(near, Vector<float>(0, 1), false, true);
    }
    // Before each frame, outside the measure: what play adds, and every second the crowd's return to its start.
    void Prepare() {
        Feed();
        if (++frames % 60 == 0)
            Reset();
    }
    // One whole frame: the update, the world, the overlay and the batch's flush.
    void Frame(Vorn::Surface* screen) {
        game->Update(kFrame);
        game->Render(screen);
        game->RenderOverlay(screen);
        Vorn::g_batcher->Flush();
    }
    // Back to the start: the crowd and the player, whom blasts and bites push.
    void Reset() {
        crowd.Reset();
        game->state.player->x = kCentre;
        game->state.player->y = kCentre;
    }
    int LyingOrbs() const {
        int orbs = 0;
        pickups->GetPickups().ForEach([&](const Pickup* pickup) { orbs += pickup->type == PickupKinds::MagicOrb; });
        return orbs;
    }

    VornBench::BenchArt art{32, Vector<float>(16, 28)};
    bool firesRockets = false;
    std::mt19937 random{5};
    Vorn::SmartPtr<RenderableManager> drawList;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<EntityManager> manager;
    Vorn::SmartPtr<ObstacleManager> obstacles;
    Vorn::SmartPtr<ShotManager> shots;
    Vorn::SmartPtr<ParticleSystem> particles;
    Vorn::SmartPtr<ExplosionManager> explosions;
    Vorn::SmartPtr<PickupManager> pickups;
    Vorn::SmartPtr<Map> map;
    VornBench::Crowd crowd;
    int shotCount = 0;
    int shotsPerFrame = 0;
    int explosionCount = 0;
    int pickupCount = 0;
    int explosionsAdded = 0;
    int pickupsAdded = 0;
    int frames = 0;   // prepared so far
};

enum Half { kUpdate = 1, kRender = 2, kBoth = 3 };

// Frames of the level: the halves measured, the rest run outside the measure. With passes, the frame's parts are
// timed too and reported as microseconds per frame: the fixed step's passes, the rest of the update, the world's
// drawing and the overlay's.
void RunFrames(benchmark::State& state, int halves, PassTimes* passes = nullptr) {
    VornBench::NullGLScope nullGL;
    FrameLevel level(int(state.range(0)));
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    double particleSum = 0;
    double updateSeconds = 0, worldSeconds = 0, overlaySeconds = 0;
    using Clock = std::chrono::steady_clock;
    g_passTimes = passes;
    for (auto _ : state) {
        state.PauseTiming();
        level.Prepare();
        if (!(halves & kUpdate))
            level.game->Update(kFrame);
        particleSum += double(level.particles->GetParticles().size());
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        if (halves & kUpdate)
            level.game->Update(kFrame);
        const Clock::time_point updated = Clock::now();
        if (halves & kRender) {
            level.game->Render(screen);
            const Clock::time_point drawn = Clock::now();
            level.game->RenderOverlay(screen);
            Vorn::g_batcher->Flush();
            overlaySeconds += std::chrono::duration<double>(Clock::now() - drawn).count();
            worldSeconds += std::chrono::duration<double>(drawn - updated).count();
        }
        updateSeconds += std::chrono::duration<double>(updated - start).count();
    }
    g_passTimes = nullptr;
    state.counters["animations"] = double(level.game->state.animations.size());
    state.counters["fading_decals"] = double(level.game->state.decals.GetFading().Size());
    state.counters["shots"] = double(level.shots->GetLiveShotCount());
    state.counters["explosions"] = double(level.explosions->GetExplosions().Size());
    state.counters["pickups"] = double(level.pickups->GetPickups().Size());
    state.counters["particles"] = level.frames ? particleSum / level.frames : 0.0;
    if (!passes)
        return;
    auto perFrame = [&](const char* name, double seconds) {
        state.counters[name] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
    };
    double tickSeconds = 0;
    for (int pass = 0; pass < PassTimes::kCount; ++pass) {
        perFrame(PassTimes::kNames[pass], passes->seconds[pass]);
        tickSeconds += passes->seconds[pass];
    }
    perFrame("us_update_rest", updateSeconds - tickSeconds);
    perFrame("us_draw_world", worldSeconds);
    perFrame("us_draw_overlay", overlaySeconds);
}

void BM_GameFrame(benchmark::State& state) {
    RunFrames(state, kBoth);
}
void BM_GameFrameUpdate(benchmark::State& state) {
    RunFrames(state, kUpdate);
}
void BM_GameFrameRender(benchmark::State& state) {
    RunFrames(state, kRender);
}
// The whole frame again, with where its time goes as counters.
void BM_GameFramePasses(benchmark::State& state) {
    PassTimes passes;
    RunFrames(state, kBoth, &passes);
}

// The three crowds side by side, one whole frame of each in turn per iteration; only the frame is measured, what
// play adds (Feed) and the crowd's return are not.
void BM_GameFrameScaling(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    const std::vector<int> sizes = {100, 500, 2000};
    std::vector<std::unique_ptr<FrameLevel>> levels;
    for (int count : sizes)
        levels.push_back(std::make_unique<FrameLevel>(count));
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    VornBench::CrowdScaling scaling(sizes);
    for (auto _ : state) {
        scaling.Round(
            state,
            [&](std::size_t i) { levels[i]->Prepare(); },
            [&](std::size_t i) { levels[i]->Frame(screen); });
    }
    scaling.Report(state);
    // The last made goes first, as its art set the asset dictionary the others now share.
    while (!levels.empty())
        levels.pop_back();
}

// Rockets in place of bullets, so that blasts (one per rocket that ends on a monster, up to one per 100 monsters
// a frame) fall inside the measured frame, at 500 and 2,000 monsters, each crowd twice: its blasts walking the
// whole list and reading the grid. The four levels start alike and run one frame each in a rotating order per
// iteration (thread CPU time); counters: median and minimum per frame, the shot pass (where the blasts run) per
// frame, and the 2000/500 ratios of each way.
void BM_GameFrameBlastScaling(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    struct Contender {
        const char* name;
        int count;
        bool grid;
    };
    const Contender contenders[] = {{"walk_500", 500, false}, {"grid_500", 500, true},
                                    {"walk_2000", 2000, false}, {"grid_2000", 2000, true}};
    std::vector<std::unique_ptr<FrameLevel>> levels;
    std::vector<std::string> names;
    for (const Contender& c : contenders) {
        levels.push_back(std::make_unique<FrameLevel>(c.count, true));
        levels.back()->explosions->gridQueries = c.grid;
        names.emplace_back(c.name);
    }
    std::vector<PassTimes> passes(levels.size());
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    VornBench::CrowdScaling scaling(names);
    for (auto _ : state) {
        scaling.Round(
            state,
            [&](std::size_t i) {
                levels[i]->Prepare();
                g_passTimes = &passes[i];
            },
            [&](std::size_t i) { levels[i]->Frame(screen); });
    }
    g_passTimes = nullptr;
    if (scaling.ReportEach(state)) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            state.counters["us_shots_" + names[i]] = passes[i].seconds[5] * 1e6 / double(scaling.RoundsRun());
        state.counters["ratio_med_walk_2000_500"] = scaling.Of(2).median / scaling.Of(0).median;
        state.counters["ratio_min_walk_2000_500"] = scaling.Of(2).minimum / scaling.Of(0).minimum;
        state.counters["ratio_med_grid_2000_500"] = scaling.Of(3).median / scaling.Of(1).median;
        state.counters["ratio_min_grid_2000_500"] = scaling.Of(3).minimum / scaling.Of(1).minimum;
    }
    while (!levels.empty())
        levels.pop_back();
}

// The resident set of the process in megabytes.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A long unpaced run of the 500-monster level (the argument: minutes of game time at 60 frames a second): the
// resident set's peak over the first minute against its peak over the rest and its size at the end. Play keeps
// adding shots, blasts, splats, impacts, pickups and orbs the whole time, so whatever they leave behind shows.
void BM_GameFrameLongRun(benchmark::State& state) {
    VornBench::NullGLScope nullGL;
    FrameLevel level(500);
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    // A smoke run plays ten seconds, up to the first sample of the resident set.
    const long frames = VornBench::SmokeOr(long(state.range(0)) * 60 * 60, 600L);
    double firstMinutePeak = 0, laterPeak = 0, end = 0;
    for (auto _ : state) {
        for (long frame = 1; frame <= frames; ++frame) {
            level.Prepare();
            level.Frame(screen);
            if (frame % 600 == 0) {
                const double now = ResidentMegabytes();
                double& peak = frame <= 3600 ? firstMinutePeak : laterPeak;
                peak = std::max(peak, now);
                end = now;
            }
        }
    }
    state.counters["rss_mb_first_minute_peak"] = firstMinutePeak;
    state.counters["rss_mb_later_peak"] = laterPeak;
    state.counters["rss_mb_end"] = end;
    state.counters["rss_growth_ratio"] = firstMinutePeak > 0 ? laterPeak / firstMinutePeak : 0.0;
    state.counters["fading_decals"] = double(level.game->state.decals.GetFading().Size());
    state.counters["animations"] = double(level.game->state.animations.size());
    state.counters["particles"] = double(level.particles->GetParticles().size());
}

} // namespace

BENCHMARK(BM_GameFrameLongRun)->Arg(30)->ArgName("minutes")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GameFrameScaling)->Iterations(VornBench::SmokeOr(600, 1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameBlastScaling)->Iterations(VornBench::SmokeOr(300, 1))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(500)->Arg(2000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameUpdate)->Arg(100)->Arg(500)->Arg(2000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRender)->Arg(100)->Arg(500)->Arg(2000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFramePasses)->Arg(100)->Arg(500)->Arg(2000)->ArgName("monsters")->Unit(benchmark::kMicrosecond);
