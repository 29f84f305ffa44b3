#pragma once
// GameManager: the world of one level, with its own Lua state. Only what the shell reaches exists yet: the
// current instance (null outside a level), its gameplay Lua state, its score record and the three debug-drawing
// switches of the developer console. The gameplay core fills in the rest. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "game/Stats.h"

class GameManager : public Vorn::RefCounter {
public:
    GameManager() { s_instance = this; }
    ~GameManager() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    Vorn::Lua* GetLua() const { return lua.Get(); }
    Stats* GetStats() const { return stats.Get(); }
    // Where the player stands; false while there is no player.
    bool GetPlayerPosition(Vector<float>* position) const {
        (void)position;
        return false;
    }

    static GameManager* s_instance;

    Vorn::SmartPtr<Vorn::Lua> lua;
    Vorn::SmartPtr<Stats> stats;
    bool debugObstacles = false;
    bool debugQuadTree = false;
    bool debugTriggers = false;
};
