#pragma once
// LevelScripts: the bounds of a level's scripts - the game script and the map's script, which a repacked package
// may replace, and the waves they set up, which run while the level plays. The level's Lua state is made under a
// guard with these limits (engine/system/LuaGuard.h): its memory is bounded for its whole life, and every call into
// it (a file, the tick, a monster's death, a trigger) is a run with an allowance of instructions and a time limit
// for the work no count sees. While the level is built, runs have kLoadInstructions and kLoadTimeMs (the
// map's script may count far, and it runs once); in play each has kPlayInstructions and kPlayTimeMs, so that a
// script that runs away costs one frame a bounded stall and is stopped, and the first stop in play ends the
// scripts' runs: no call enters the state again. A stopped run is reported by the Lua host; the level goes on
// with what its scripts made.

#include "engine/system/LuaLimits.h"

namespace KrellixAI {

namespace LevelScripts {

constexpr long long kMemoryBudget = 256ll * 1024 * 1024;
constexpr long long kLoadInstructions = 100000000;
constexpr int kLoadTimeMs = 10000;
constexpr long long kPlayInstructions = 10000000;
constexpr int kPlayTimeMs = 1000;

// The guard's limits of a level's state, as it is built.
inline Vorn::LuaLimits Limits() {
    Vorn::LuaLimits limits;
    limits.name = "the level's scripts";
    limits.memoryBytes = kMemoryBudget;
    limits.instructionsPerRun = kLoadInstructions;
    limits.timeLimitMs = kLoadTimeMs;
    return limits;
}

} // namespace LevelScripts

} // namespace KrellixAI
