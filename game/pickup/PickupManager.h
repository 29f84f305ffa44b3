#pragma once
// PickupManager: the items lying on the map (weapons, health, weapon boosts, cash, magic orbs). Each frame with a
// player it ages them, pulls orbs toward the player (85 units, 95 with OrbExtender), collects what the player
// touches (orbs within 10 units, the rest within 30; a medkit only while the player is hurt) and applies its
// effect, plays the sounds and animations, floats a text for cash and counts the pickup missions.
//
// Removal follows the game's rule: the list is a LiveList, so a script callback made during the update
// ("PickupWeapon", "StopReload", "WeaponBoost") may add or remove pickups; removed ones are only marked and freed
// when the walk ends, and pickups added meanwhile are visited by the same walk.
//
// Lua: "Pickup", "PickupIterator" and "PickupManager" (Add, Remove, GetIterator, CollectCash); the global
// "PickupManager" is this manager, borrowed; the table "PickupType". The bare constructor builds none of it (tests
// and stand-ins) and reaches no services. What the pickups reach of the level comes through the PickupLevel handed in (SetLevel);
// without one they neither age nor draw nor are collected. Built on the gameplay job's loading thread; every later
// call on the main thread.

#include "engine/base/Memory.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/core/LiveList.h"
#include "game/pickup/Pickup.h"
#include "game/pickup/PickupArt.h"
#include "game/pickup/PickupLevel.h"
#include "game/pickup/PickupType.h"
#include "game/services/Services.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

class TextParticleFunctor;

class PickupManager : public Vorn::RefCounter, public Vorn::LunarObject, public PickupKinds {
public:
    // The missions the pickups count, in the order their flags are taken.
    enum MissionSlot {
        CollectMonsterCash, CollectVengeance3, CollectVengeance10, Collect1000Orbs, Collect20Orbs5Sec,
        Collect1000Cash, Pickup50Medkits, Pickup200Medkits, MissionSlotCount
    };
    static const int kMissionTypes[MissionSlotCount];

    PickupManager();
    // The services (the level's: the shop the cash goes to, the missions counted, the sounds) outlive the manager.
    explicit PickupManager(Vorn::Lua* lua, const Services& services = Services::None());
    ~PickupManager() override;
    PickupManager(const PickupManager&) = delete;
    PickupManager& operator=(const PickupManager&) = delete;

    // The level the pickups lie in (null: none); it outlives the manager.
    void SetLevel(PickupLevel* handedIn) { level = handedIn; }
    PickupLevel* GetLevel() const { return level; }

    // A pickup of type at (x, y) living lifetime seconds; value is null or one int (Vorn::Malloc) that the
    // pickup owns. A type outside 0-14, or a place that is not finite, is refused (console line, the cell
    // freed, null).
    virtual Pickup* AddPickup(float x, float y, int type, float lifetime, int* value);
    // The frame's ageing, magnet and collection; nothing at all without a player. Under the summary the world
    // runs on for a while, and so does this: the summary shows the figures of the level's end.
    virtual void Update(float dt);
    // Queues every pickup into the level's draw list.
    virtual void Render(Vorn::Surface* target, const int* camera);
    // The weapon boost on the player (boost pickups and the ColdVengeance perk).
    void ApplyWeaponBoost();
    // Collects every cash pickup at once, wherever it lies.
    void CollectAllCash();
    // Ends a live pickup of this list with its collect animation (none for an orb); false for anything else.
    bool RemovePickup(Pickup* pickup);

    LiveList<Pickup>& GetPickups() { return pickups; }
    const PickupArt& GetArt() const { return art; }

    // Lua methods.
    int Add(lua_State* L);
    int Remove(lua_State* L);
    int GetIterator(lua_State* L);
    int CollectCash(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<PickupManager>::MethodEntry methods[];

    float healAmount = 0.3f;
    bool missionFlags[MissionSlotCount] = {};
    float orbChainTimer = 0;
    int orbChainCount = 0;

    // Shared animations (null when missing).
    Vorn::SmartPtr<Vorn::AnimatedSurface> itemCollect, weaponCollect, itemAppear, weaponAppear, itemVanish,
        weaponVanish, cashEffect, boostSkull, boost;
    Vorn::SmartPtr<TextParticleFunctor> textFunctor;

private:
    void LoadArt();
    void RegisterLua();
    // Contact collection of one pickup; false when it stays (a medkit refused).
    bool Collect(Pickup* pickup);
    // The amount of a cash pickup: its cell or 10, doubled with DoubleCash.
    int CashAmount(const Pickup* pickup) const;
    // The registry counter of a mission advanced by step; accomplished (flag cleared) once it reaches target.
    void CountMission(MissionSlot slot, const IntKey& counter, int step, int target);
    void FloatAmount(float x, float y, int amount);

    LiveList<Pickup> pickups;
    PickupArt art;
    // Plays id through the services' sounds (nothing without them).
    void PlaySound(int id) const;
    void AddCash(int amount) const;

    Vorn::SmartPtr<Vorn::Lua> lua;
    PickupLevel* level = nullptr;
    const Services* services = &Services::None();
};

// A Lua-side cursor over the pickups (owned by Lua); nothing at the end or once the manager is gone.
class PickupIterator : public Vorn::LunarObject {
public:
    explicit PickupIterator(LiveList<Pickup>* list) : cursor(list) {}
    int GetNext(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<PickupIterator>::MethodEntry methods[];

private:
    LiveList<Pickup>::Cursor cursor;
};

} // namespace KrellixAI
