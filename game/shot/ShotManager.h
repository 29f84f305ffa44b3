#pragma once
// KrellixAI::ShotManager: owns every projectile of a level - the shots in flight (in order of creation), the
// electricity bolts of the current tick and the queue of bolts waiting to be spawned, the visual trails - and
// every image projectiles are drawn with. Weapons fire through AddShot (the script's "Add"); the game manager
// updates (once per frame) and draws it, and its shot processing walks GetShots once per tick, removing the
// shots that end through RemoveShot and laying trails through AddShotTrail.
//
// Removal inside a walk: RemoveShot only marks the shot (it is skipped by drawing and updates from then on) and
// returns the next position; the marked shots are freed together by Sweep, which keeps the order of the rest,
// so many removals in one tick cost one pass. Update sweeps first; the processing sweeps after its walk. Shots
// may be added (from scripts) during a walk: they are appended and seen by the same walk.
//
// What the shots reach of the level (the player, the grid, flashes, marks, blasts) comes through the ShotLevelHooks
// handed in (SetLevel), which every shot made afterwards is given; without one shots fly but leave nothing.
//
// A shot's owner may die while the shot flies or while its bolt is queued: owners are held weakly, and a queued
// bolt whose owner has gone is dropped at spawn. Kinds outside 0 to 14 are refused.
//
// Lua: the global "ShotManager" (never collected) with "Add", "ElectricityStep", "ElectricitySpawn",
// "GetShotPos", and the table "ShotType". Built on the gameplay job's loading thread; everything else on the
// main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/world/GfxAsset.h"
#include "game/shot/Electricity.h"
#include "game/shot/EntityRef.h"
#include "game/shot/Shot.h"
#include "game/shot/ShotLevelHooks.h"
#include "game/core/ShotType.h"
#include "game/shot/SmokeParticleFunctor.h"

#include <cstddef>
#include <list>
#include <vector>

namespace KrellixAI {

struct QueuedElectricity {
    EntityRef owner;
    bool hadOwner = false;   // an owner was given: the bolt is dropped when it has gone by spawn time
    Vector<float> position;
    Vector<float> direction;
    float speed = 0, damage = 0, push = 0;
    int32_t life = 0, substeps = 0;
    bool boosted = false;
};

struct TrailSegment {
    Vector<float> from;
    Vector<float> to;
    float life;
    Vorn::Color colour;
};

class ShotManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr int kMissionKillGauss3 = 49;
    static constexpr int kMissionKillGauss5 = 50;

    // Loads every image (a missing one leaves its slot null) and registers the Lua class and the table in lua
    // (nothing is registered without a valid state).
    explicit ShotManager(Vorn::Lua* lua);
    ~ShotManager() override;
    ShotManager(const ShotManager&) = delete;
    ShotManager& operator=(const ShotManager&) = delete;

    // The level the shots fly in (null: none); it outlives the manager and its shots. Arms the railgun missions
    // that are active in the missions of the level's services (none without a level or missions).
    void SetLevel(ShotLevelHooks* handedIn);
    ShotLevelHooks* GetLevel() const { return level; }

    // Creates the projectile(s) of a kind; false, adding nothing, for a kind outside 0 to 14. Kind 7 with
    // queueElectricity waits in the queue for SpawnElectricity.
    bool AddShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                 float damage, float push, int kind, int life, int substeps, bool boosted, bool queueElectricity);
    // Ends the shot at position index (railgun missions reported now); returns the position of the next shot.
    // The shot is freed by the next Sweep; an index out of range or already removed changes nothing.
    std::size_t RemoveShot(std::size_t index);
    // Frees the removed shots, keeping the order of the others. Not during a walk over GetShots.
    void Sweep();

    // The bodies of "ElectricityStep" and "ElectricitySpawn".
    void StepElectricity();
    void SpawnElectricity();

    void Update(float dt);
    void Render(Vorn::Surface* target, const int* camera);
    void RenderHeat(int8_t* grid, const int* gridSize, const int* camera);
    void SetShotSprite(int kind, const Vorn::NarrowString& name);

    // The trace of one shot's movement over one tick (tracers, railgun helix, rocket smoke).
    void AddShotTrail(int kind, const Vector<float>& from, const Vector<float>& to, bool boosted);
    void RenderLaser(Vorn::Surface* target, const int* camera, const Vector<float>& from,
                     const Vector<float>& direction, float length);

    // The muzzle offset for the player's look; (0, 0) without a player.
    Vector<float> GetPlayerShotOffset() const;

    // Every shot added and not yet swept, removed ones included (IsRemoved): walk by index.
    const std::vector<Shot*>& GetShots() const { return shots; }
    std::size_t GetLiveShotCount() const { return shots.size() - removedCount; }
    const std::list<Vorn::SmartPtr<Electricity>>& GetElectricityShots() const { return electricityShots; }
    const std::list<QueuedElectricity>& GetElectricityQueue() const { return electricityQueue; }
    const std::list<TrailSegment>& GetTrails() const { return trails; }
    GfxAsset* GetSprite(int kind, bool boostedLook) const;

    // Lua methods.
    int Add(lua_State* L);
    int ElectricityStep(lua_State* L);
    int ElectricitySpawn(lua_State* L);
    int GetShotPos(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<ShotManager>::MethodEntry methods[];

    Vorn::SmartPtr<GfxAsset> sprites[kShotTypeCount];
    Vorn::SmartPtr<GfxAsset> boostedSprites[kShotTypeCount];
    Vorn::SmartPtr<Vorn::Surface> electricityImages[4];
    Vorn::SmartPtr<Vorn::Surface> boostedElectricityImages[4];
    Vorn::SmartPtr<Vorn::Surface> heatImages[8];
    Vorn::SmartPtr<Vorn::Surface> muzzleFlash, plasmaFlash;
    Vorn::SmartPtr<Vorn::Surface> rocketGlow, grenadeShadow;
    Vorn::SmartPtr<Vorn::Surface> sawImages[9], boostedSawImages[9];
    Vorn::SmartPtr<Vorn::Surface> laserBody, laserTip;
    Vorn::SmartPtr<Vorn::Surface> mineAnimation;
    Vorn::SmartPtr<GfxAsset> mineImages[2];
    bool killGauss3Armed = false;
    bool killGauss5Armed = false;
    SmokeParticleFunctor smokeFunctor;

private:
    void LoadAssets();
    void RegisterLua();
    // Muzzle placement, flash and jitter of step 2 and 3 of adding a shot.
    Vector<float> PlaceAtMuzzle(Entity* owner, Vector<float> p, const Vector<float>& d, float speed, int kind);
    void ReportRailgunMissions(const Shot& shot);
    void DrawUnderlay(Vorn::Surface* target, const int* camera, float scale, const Shot& shot);

    std::vector<Shot*> shots;
    std::size_t removedCount = 0;
    std::list<Vorn::SmartPtr<Electricity>> electricityShots;
    std::list<QueuedElectricity> electricityQueue;
    std::list<TrailSegment> trails;
    Vorn::SmartPtr<Vorn::Lua> lua;
    ShotLevelHooks* level = nullptr;
};

} // namespace KrellixAI
