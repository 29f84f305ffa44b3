#pragma once
// Mission: the three active mission slots of the whole run, a done flag per slot, and the cursor into the fixed
// order in which missions are offered (MissionCatalogue.h). Gameplay asks IsTypeActive at level start and reports
// Accomplish at the goal; the HUD then shows the slot's banner. The menu scripts read the slots through the Lua
// class "Mission" and refill accomplished slots with Generate, which takes the next entries of the order.
//
// Saved in the registry: "/krellix/mission/next" (the cursor) and "/krellix/mission/1".."3" (the slot types,
// 101 for an empty slot). The done flags are never saved: an accomplished mission not yet replaced is offered
// again after a restart. Once the order is used up, the closing missions stay where they are.
//
// The constructor makes the object the global s_instance. Load runs on the start-up loader thread and
// RegisterLua on the loader thread that builds a script state; everything else on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"
#include "game/progression/MissionBanner.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

class Mission : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr int kSlots = 3;
    static constexpr const char* kCursorPath = RegistryKeys::kMissionCursor.path;

    Mission();
    ~Mission() override;

    // Reads the cursor and the slots (defaults when missing or out of range), then refills as Generate does.
    void Load();
    // Refills empty and accomplished slots from the order and writes the four keys.
    void Generate();
    // True when the first slot holding type is not done.
    bool IsTypeActive(int type) const;
    // Marks the first slot holding type as done and shows its banner during play; nothing for another type.
    void Accomplish(int type);
    // Marks the first slot not yet done as done, with its banner.
    void AccomplishNext();
    // Empties the slots and restarts the order; writes nothing.
    void Reset();

    int GetSlotType(int slot) const { return slot >= 0 && slot < kSlots ? types[slot] : 0; }
    bool IsSlotDone(int slot) const { return slot >= 0 && slot < kSlots && done[slot]; }
    int GetCursor() const { return cursor; }

    // The class "Mission", the object as the global "Mission" and the table "MissionType" in lua's state.
    static void RegisterLua(Mission* missions, Vorn::Lua* lua);

    // Where an accomplishment is announced (the running level hands itself in and takes itself out); null for
    // none. The banner outlives its time here.
    void SetBanner(MissionBanner* shown) { banner = shown; }
    MissionBanner* GetBanner() const { return banner; }

    static Mission* s_instance;

    static const char className[];
    static const Vorn::Lunar<Mission>::MethodEntry methods[];
    int LuaAccomplished(lua_State* L);
    int LuaIsActive(lua_State* L);
    int LuaGetMissions(lua_State* L);
    int LuaGetDone(lua_State* L);
    int LuaGenerate(lua_State* L);
    int LuaReset(lua_State* L);

private:
    void MarkDone(int slot);
    int FindSlot(int type) const;

    int types[kSlots];
    bool done[kSlots] = {};
    int cursor = 0;
    MissionBanner* banner = nullptr;
};

} // namespace KrellixAI
