#pragma once
// A level whose game manager, managers and script record, into one log, every step of the frame they are asked
// to run: the player interface's hooks, the pickup, explosion and particle managers, and the script functions
// "Tick", "WeaponBoost", "GetProgress", "CheckRage", "MonsterKilled", "PauseLevelTick" and a trigger "Zone".
// Tiny animations stand in for the level's pictures.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "game/pickup/PickupManager.h"
#include "game/particle/ParticleSystem.h"
#include "tests/game/level/LevelTestSupport.h"

#include <string>
#include <vector>

namespace FrameTests {

using namespace KrellixAI;

inline std::vector<std::string> g_log;

inline int Record(lua_State* L) {
    const char* what = luaL_checkstring(L, 1);
    g_log.emplace_back(what);
    return 0;
}

// n frames of 0.1 s each, at the given draw offsets; a still picture when n is 0.
inline Vorn::SmartPtr<Vorn::Surface> Picture(int frames = 1, bool loop = false, int size = 8) {
    auto still = [&]() {
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(size, size, Vorn::PF_RGBA8888);
        return Vorn::SmartPtr<Vorn::Surface>(new Vorn::Surface(pixels.Get()));
    };
    if (frames == 0)
        return still();
    std::vector<Vorn::AnimatedSurface::Frame> list;
    for (int i = 0; i < frames; ++i)
        list.push_back(Vorn::AnimatedSurface::Frame{still(), 0.1f, 0, 0});
    return Vorn::SmartPtr<Vorn::Surface>(new Vorn::AnimatedSurface(list, loop, nullptr));
}

class RecordingFrameGame : public GameManager {
public:
    float UpdateTouchControls(float, bool whilePaused) override {
        g_log.emplace_back(whilePaused ? "touch(paused)" : "touch");
        return idleLeft;
    }
    void UpdateMenuInGame(float) override { g_log.emplace_back("menu"); }
    void StartMenuTutorial(int page) override { g_log.push_back("tutorial " + std::to_string(page)); }
    void UpdateHudWidgets(float) override { g_log.emplace_back("hud"); }
    void RenderTouchControls(Vorn::Surface*) override { g_log.emplace_back("draw touch"); }
    void RenderHud(Vorn::Surface*) override { g_log.emplace_back("draw hud"); }
    void RenderMenuInGame(Vorn::Surface*) override { g_log.emplace_back("draw menu"); }
    void Pause() override {
        g_log.emplace_back("pause");
        GameManager::Pause();
    }
    float idleLeft = 5.0f;
};

class RecordingPickups : public PickupManager {
public:
    void Update(float) override { g_log.emplace_back("pickups"); }
    void Render(Vorn::Surface*, const int*) override { g_log.emplace_back("draw pickups"); }
};
class RecordingExplosions : public ExplosionManager {
public:
    void Update(float) override { g_log.emplace_back("explosions"); }
    void Render(Vorn::Surface*, const int*) override { g_log.emplace_back("draw explosions"); }
};
class RecordingParticles : public ParticleSystem {
public:
    void Update(float) override { g_log.emplace_back("particles"); }
    void Render(Vorn::Surface*, const int*, KrellixAI::RenderableManager*) override {
        g_log.emplace_back("draw particles");
    }
};

class FrameLevel : public CoreLevel {
protected:
    GameManager* MakeGame() override { return recorder = new RecordingFrameGame(); }
    void SetUp() override {
        g_log.clear();
        CoreLevel::SetUp();
        game->state.lua->OpenLibs(Vorn::Lua::kLibBase);
        game->state.lua->RegisterFunction("Record", Record);
        game->state.pickupManager = &pickups;
        game->state.explosionManager = &recordingExplosions;
        game->state.particleSystem = &particles;
        // Every tutorial page seen: none pauses the frame unless a test asks for it.
        for (bool& shown : game->guide.shown)
            shown = true;
        KrellixAI::Renderable::s_gameScale = 1.0f;
    }
    void TearDown() override {
        CoreLevel::TearDown();
        g_log.clear();
    }
    void Script(const char* code) {
        game->state.lua->RunString(code);
        lua_settop(game->state.lua->GetState(), 0);
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& entry : g_log)
            n += entry == what ? 1 : 0;
        return n;
    }

    RecordingFrameGame* recorder = nullptr;
    RecordingPickups pickups;
    RecordingExplosions recordingExplosions;
    RecordingParticles particles;
};

} // namespace FrameTests
