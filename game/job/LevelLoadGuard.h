#pragma once
// LevelLoadGuard: a level's scripts while the level is built. For its lifetime every run of the level's Lua state
// has the load's allowance of instructions and time, and every run stops at once when the job that builds the
// level is abandoned (the player leaves the game), so leaving never waits for a script. Its end gives the runs of
// play their own allowance (LevelScripts.h), and from then on the first stop ends the level's scripts for good
// (LuaGuard::EndRunsOnStop): the level plays on without them. A run it stops is reported by the Lua host like any
// script error, and the level is built with what the scripts made.
//
// Threads: made and destroyed on the thread that builds the level, around the scripts it runs there; abandoned may
// be set from any thread.

#include "engine/system/Lua.h"
#include "game/script/LevelScripts.h"

#include <atomic>

namespace KrellixAI {

class LevelLoadGuard {
public:
    static constexpr long long kInstructionBudget = LevelScripts::kLoadInstructions;

    // lua may be null or unguarded (nothing is bounded then).
    LevelLoadGuard(Vorn::Lua* lua, const std::atomic<bool>& abandoned, long long instructionBudget,
                   int timeLimitMs = LevelScripts::kLoadTimeMs);
    ~LevelLoadGuard();
    LevelLoadGuard(const LevelLoadGuard&) = delete;
    LevelLoadGuard& operator=(const LevelLoadGuard&) = delete;

private:
    Vorn::LuaGuard* guard;
};

} // namespace KrellixAI
