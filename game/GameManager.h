#pragma once
// GameManager: the world of one level, with its own Lua state. Only what the shell reaches exists yet: the
// current instance (null outside a level), its gameplay Lua state, its score record and the three debug-drawing
// switches of the developer console. The gameplay core fills in the rest. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "game/progression/Stats.h"

class GameManager : public Vorn::RefCounter {
public:
    GameManager() { s_instance = this; }
    ~GameManager() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    Vorn::Lua* GetLua() const { return lua.Get(); }
    KrellixAI::Stats* GetStats() const { return stats.Get(); }

    static GameManager* s_instance;

    Vorn::SmartPtr<Vorn::Lua> lua;
    Vorn::SmartPtr<KrellixAI::Stats> stats;
    // What perks switch on in the level (set by the statistics; the gameplay core reads them).
    bool slaughter = false;
    bool sniper = false;
    bool unstoppable = false;
    float weaponBoostDuration = 5.0f;
    float medkitHeal = 0.3f;
    int weaponBoostsGiven = 0;
    void ApplyWeaponBoost() { ++weaponBoostsGiven; }
    // The HUD's mission banner for slot 1, 2 or 3 (the HUD comes with the player interface).
    int missionBannersShown = 0;
    int lastMissionBannerSlot = 0;
    void ShowMissionAccomplished(int slot) {
        ++missionBannersShown;
        lastMissionBannerSlot = slot;
    }
    bool debugObstacles = false;
    bool debugQuadTree = false;
    bool debugTriggers = false;
};
