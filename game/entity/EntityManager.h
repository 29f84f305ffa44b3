#pragma once
// EntityManager: owns every entity of a level (the player and the monsters), the per-type data rows the game
// script sets, the delayed spawn groups, the player's movement state and the mission flags of the kill
// counters. The game manager steps it (Update, every fixed step of 1/60 s) and draws it (Render, every frame);
// everything else is driven by the game script through the Lua class "EntityManager".
//
// Removal: entities live in a LiveList. RemoveEntity (also the script's Remove) takes an entity out at once (it
// is no longer visited, counted or handed out) and frees it at once outside the manager's walks, or after the
// running walk when a script or callback removes it from inside one (Update, GrimReaper, or a walk taken with
// Walk); the script's iterators step over removed entities. The world hears of each removal at once (it clears
// its player pointer and its steering grid's cell) and of the manager's end.
//
// The world (EntityWorld, the game manager or a test's stand-in) is handed in at construction; its owner detaches
// it (SetWorld(nullptr)) when it goes before the manager. The entities reach it through their manager.
//
// Lua: registers "Entity", "EntityIterator" and "EntityManager", sets the global "EntityManager" (borrowed) and
// builds the table "EntityType". Built on the gameplay job's loading thread; everything else on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/core/LiveList.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityBehavior.h"
#include "game/entity/EntityTypeData.h"
#include "game/entity/EntityWorld.h"
#include "game/entity/FrameLookAhead.h"
#include "game/entity/PlayerInput.h"

#include <list>
#include <memory>
#include <vector>

namespace KrellixAI {

class Mission;

struct SpawnEntry {
    float x;
    float y;
    int32_t type;
};

struct SpawnGroup {
    std::vector<SpawnEntry> entries;   // in the order queued
    float timer = 0;                   // seconds since the group was closed
    Vector<float> centre;              // mean position of the entries
    bool spawned = false;
};

class EntityManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr int kNoKillMissions = 2;
    static constexpr int kKillMissions = 46;
    static constexpr int kBehaviors = 11;
    static constexpr float kSpawnDelay = 0.8f;    // a closed group spawns after this
    static constexpr float kMarkerTime = 1.0f;    // and its marker shows this long

    EntityManager(Vorn::Lua* lua, EntityWorld* world);
    ~EntityManager() override;
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // The level the entities live in; null for a bare manager or once the world has gone.
    EntityWorld* GetWorld() const { return world; }
    void SetWorld(EntityWorld* level) { world = level; }
    // The first player entity, or null.
    Entity* GetPlayer() const;
    // The fixed step: no-kill mission clocks, the hurt-sound countdown, every entity, the spawn groups.
    void Update(float dt);
    // Shadows and spawn markers at once, then every entity into the game manager's draw list.
    void Render(Vorn::Surface* target, const int* camera);
    // A new entity of type (1 to 12) at (x, y), moved off any entity already there; null for another type.
    Entity* AddEntity(float x, float y, int type);
    // The type's death sound, then out of the list (freed at once, or after the running walk).
    void RemoveEntity(Entity* entity);
    // The hurt-sound throttle: true at most once per 0.10 to 0.15 s for all entities together.
    bool AllowHurtSound();
    // Moves one entity once by a steering vector already multiplied by dt: the player's mover (type 1), the
    // turning mover (the electric floater) or the enemy mover.
    void Move(Entity* entity, const Vector<float>& steering, float turnRate, float speed);
    void MoveEnemy(Entity* entity, const Vector<float>& steering, float turnRate, float speed);
    void MoveTurning(Entity* entity, const Vector<float>& steering, float turnRate, float speed);
    void MovePlayer(Entity* entity, const Vector<float>& steering, float speed);
    // Builds the eleven steering behaviours (again: the old ones and their terms are deleted first).
    void SetupBehaviors();
    // Steers every entity in list order by the behaviour of its index; an index without one is not steered.
    void UpdateBehaviors(float dt);
    EntityBehavior* GetBehavior(int index) const;
    // The reaping pass: deaths, credit, kill counters, drops and removal of the dead.
    void GrimReaper();

    // At most kMostWaitingSpawns monsters wait for their groups to spawn, the open group's included: the counts
    // come from the map's script, and every monster of a group is made in one step. Past it the entry is dropped
    // (said once per open group).
    static constexpr int kMostWaitingSpawns = 1000;
    void AddDelayed(float x, float y, int type);
    // Closes the open spawn group (nothing when it is empty).
    void SpawnTickFinished();
    // Live entities plus the entries of every closed group still shown.
    int Count() const;
    // The row of type; a zero row for a type outside 0 to 12.
    const EntityTypeData& GetTypeData(int type) const;
    void SetEntityData(int type, const EntityTypeData& row);   // ignored outside 0 to 12

    // Calls visit(entity) for each live entity, in order; removals from inside wait until the walk is over.
    template <class Visit>
    void Walk(Visit&& visit) {
        entities.Walk([&](Entity* entity) {
            visit(entity);
            return true;
        });
    }
    // Runs f with entity removals held until it returns (as inside Walk).
    template <class F>
    void HoldRemovals(F&& f) {
        entities.Hold(f);
    }
    const LiveList<Entity>& GetEntities() const { return entities; }
    const std::list<SpawnGroup>& GetSpawnGroups() const { return spawnGroups; }

    // Lua methods.
    int Add(lua_State* L);
    int AddDelayed(lua_State* L);
    int Remove(lua_State* L);
    int GetIterator(lua_State* L);
    int Count(lua_State* L);
    int GrimReaper(lua_State* L);
    int SetEntityData(lua_State* L);
    int SetupEntityBehaviors(lua_State* L);
    int SetPlayerAnimSpeed(lua_State* L);
    int PlayerLookDirectionChanged(lua_State* L);
    int UpdateBehaviors(lua_State* L);
    int SpawnTickFinished(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<EntityManager>::MethodEntry methods[];

    // The player's movement state (the movers), the throttle, and the kill clocks and mission flags.
    bool playerHeld = false;
    float playerSpeedFactor = 1.0f;
    float worldScale;
    Vector<float> playerVelocity;
    float walkDistance = 0;
    int32_t walkFrame = 0;
    int32_t aimHoldSteps = 0;
    // The level's input, read by the player's steering (the game manager owns it); null: the player stands.
    const PlayerInput* playerInput = nullptr;
    float playerAcceleration = 0.3f;
    float walkStep = 0;
    bool unstoppable = false;
    float hurtSoundCountdown = 0;
    bool armedNoKill[kNoKillMissions] = {};
    float timeSinceKill = 0;
    bool armedKills[kKillMissions] = {};
    bool playerElectricContact = false;   // an electric arc touched the player since the last electricity step

private:
    void RegisterLua();
    void ArmMissions();
    // The missions of the level's services; null without a world or without missions.
    Mission* Missions() const;
    void PlayDeathSound(const Entity* entity) const;
    void DrawShadowsAndMarkers(Vorn::Surface* target, const int* camera);
    // The death of an entity found at 0 hit points or below (the reaper's step 2).
    void HandleDeath(Entity* entity);
    void CreditKill(Entity* entity);
    void CountKillMissions(const Entity* entity);
    void DropPickups(const Entity* entity, const EntityTypeData& row);
    void MoveMonster(Entity* entity, const Vector<float>& steering, float turnRate, float speed, bool turning);

    LiveList<Entity> entities;
    FrameLookAhead lookAhead;   // warms the cache for the draw list's entities
    Vorn::SmartPtr<Vorn::Surface> shadowImage;
    Vorn::SmartPtr<Vorn::Surface> spawnMarkerImage;
    Vorn::SmartPtr<Vorn::Surface> spawnAnimation;
    EntityTypeData typeData[Entity::kTypeCount];
    SpawnGroup openGroup;
    std::list<SpawnGroup> spawnGroups;
    int waitingSpawns = 0;           // entries of the open group and of the closed groups not spawned yet
    bool spawnsDropped = false;      // the open group lost entries to kMostWaitingSpawns (said once)
    Vorn::SmartPtr<Vorn::Lua> lua;
    EntityWorld* world;   // borrowed: its owner detaches it before it goes
    std::unique_ptr<EntityBehavior> behaviors[kBehaviors];
    bool steering = false;   // inside UpdateBehaviors
};

// A Lua-side cursor over the entities (owned by Lua). GetNext gives the entity under it and moves on; nothing at
// the end, and nothing once the manager is gone.
class EntityIterator : public Vorn::LunarObject {
public:
    explicit EntityIterator(LiveList<Entity>* list) : cursor(list) {}

    int GetNext(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<EntityIterator>::MethodEntry methods[];

private:
    LiveList<Entity>::Cursor cursor;
};

} // namespace KrellixAI
