#pragma once
// ExplosionManager: the growing blasts of rockets, grenades, mines, hound shots and bursting fish. An explosion
// deals its damage and push once, when it is added, to every entity strictly inside its blast radius (falling
// off linearly from the centre); afterwards it only grows and fades on screen until its duration has run out.
// Each added explosion also starts a burst of sparks, or of gibs, unless the device is low-end
// ("/internal/reduvero"). The gib functor is also used by dying shooting hounds.
//
// Removal follows the game's rule: the list is a LiveList, so a script removing explosions while another walk
// runs only marks them. Lua: "Explosion" (GetPos, SetPos), "ExplosionIterator" (GetNext) and "ExplosionManager"
// (Add, Remove, GetIterator); the global "ExplosionManager" is this manager, borrowed.
// What a blast reaches of the level comes through the ExplosionLevel handed in (SetLevel); without one an
// explosion only grows and fades. Built on the gameplay job's loading thread; every later call on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/core/LiveList.h"
#include "game/effects/ExplosionLevel.h"
#include "game/particle/GibParticle.h"
#include "game/particle/ParticleFunctor.h"

#include <functional>
#include <utility>
#include <vector>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Entity;
class GfxAsset;

// The six numbers of an explosion.
struct ExplosionParams {
    float startRadius = 0;
    float damage = 0;
    float growthRate = 0;
    float duration = 0;
    float blastRadius = 0;   // must be above 0
    float push = 0;
};

// One live explosion. Borrowed by scripts (never collected by Lua); its userdata go dead with it.
class Explosion : public Vorn::LunarObject {
public:
    Explosion() = default;
    Explosion(const Vector<float>& centre, const ExplosionParams& params, int sourceKind);

    Vector<float> position;
    float radius = 0;          // drawn radius
    float remainingTime = 0;   // alive while above 0
    int kind = 0;              // ShotType of what exploded
    float damage = 0;
    float growthRate = 0;
    float duration = 0;
    float blastRadius = 0;
    float inverseBlastRadius = 1.0f;
    float push = 0;

    // Lua methods.
    int GetPos(lua_State* L);
    int SetPos(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<Explosion>::MethodEntry methods[];
};

class ExplosionManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr float kBurstSpeed = 300.0f;
    static constexpr float kBurstDuration = 0.25f;
    static constexpr float kSparkRate = 15.0f;
    static constexpr float kGibRate = 75.0f;

    // Functors only: no Lua, no pictures beyond what the asset dictionary has (tests, stand-ins).
    ExplosionManager();
    // The level's manager: the functors, the heat sprite, the Lua classes and global, the low-end flag.
    explicit ExplosionManager(Vorn::Lua* lua);
    ~ExplosionManager() override;
    ExplosionManager(const ExplosionManager&) = delete;
    ExplosionManager& operator=(const ExplosionManager&) = delete;

    // The level the blasts reach, and the floor of the gibs (null: none); it outlives the manager.
    void SetLevel(ExplosionLevel* handedIn);
    ExplosionLevel* GetLevel() const { return level; }

    // Adds an explosion at position (the list's last afterwards): its particle burst, the vibration for a plain
    // one, then the blast.
    virtual void AddExplosion(const Vector<float>& position, const ExplosionParams& params, bool gibs, int kind);
    // Damage and push of the explosion on every entity strictly inside its blast radius, once, in list order.
    // Reads only the steering grid's cells the radius reaches when the grid answers exactly
    // (SegmentTable::Exact), else walks the whole list; both give the same results in the same order.
    void ApplyBlast(const Explosion& explosion);
    // Grows every explosion and deletes the expired ones.
    virtual void Update(float dt);
    // A filled circle per explosion, fading from alpha 64 to 0 over its duration.
    virtual void Render(Vorn::Surface* target, const int* camera);

    LiveList<Explosion>& GetExplosions() { return explosions; }
    // The centre and current radius of each running explosion in list order, for the game manager's blood pass.
    // Virtual so that tests can stand in.
    virtual void ForEachBlast(const std::function<void(const Vector<float>& centre, float radius)>& visit) const;
    bool IsLowEnd() const { return lowEnd; }

    // Lua methods.
    int Add(lua_State* L);
    int Remove(lua_State* L);
    int GetIterator(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<ExplosionManager>::MethodEntry methods[];

    Vorn::SmartPtr<ParticleFunctor> explosionFunctor;   // sparks of a plain explosion
    Vorn::SmartPtr<GibParticleFunctor> gibFunctor;      // flying gibs
    bool lowEnd = false;
    bool gridQueries = true;   // false: every blast walks the whole list (tests and benchmarks compare the two)

private:
    void RegisterLua();

    LiveList<Explosion> explosions;
    Vorn::SmartPtr<KrellixAI::GfxAsset> heatSprite;   // held for the level, drawn by no pass
    Vorn::SmartPtr<Vorn::Lua> lua;
    ExplosionLevel* level = nullptr;
    std::vector<std::pair<int, KrellixAI::Entity*>> reached;   // a blast's finds by ordinal, kept for reuse
};

// A Lua-side cursor over the explosions (owned by Lua); nothing at the end or once the manager is gone.
class ExplosionIterator : public Vorn::LunarObject {
public:
    explicit ExplosionIterator(LiveList<Explosion>* list) : cursor(list) {}
    int GetNext(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<ExplosionIterator>::MethodEntry methods[];

private:
    LiveList<Explosion>::Cursor cursor;
};

} // namespace KrellixAI
