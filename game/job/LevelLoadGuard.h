#pragma once
// LevelLoadGuard: the bounds of a level's scripts while the level is built. For its lifetime the level's Lua state
// runs under an instruction budget and a memory budget, and stops at once when the job that builds it is
// abandoned (the player leaves the game). A map script that loops or counts without end (a group of a thousand
// million monsters) then fails with a clear error, and the job sends the player back to the menu, instead of
// holding the loading screen for good; and leaving never waits for such a script.
//
// Threads: made and destroyed on the thread that builds the level, around the scripts it runs there; abandoned may
// be set from any thread. The state's hook is its own while the guard lives (the level sets no other).

#include <atomic>
#include <lua.hpp>

namespace KrellixAI {

class LevelLoadGuard {
public:
    static constexpr long long kInstructionBudget = 100000000;
    static constexpr long long kMemoryBudget = 256ll * 1024 * 1024;

    // L may be null (nothing is guarded).
    LevelLoadGuard(lua_State* L, const std::atomic<bool>& abandoned, long long instructionBudget);
    ~LevelLoadGuard();
    LevelLoadGuard(const LevelLoadGuard&) = delete;
    LevelLoadGuard& operator=(const LevelLoadGuard&) = delete;

    // A budget ran out or the job was abandoned: the scripts were stopped, the level is not to be played.
    bool Tripped() const { return why != nullptr; }
    // Why, once tripped; null before.
    const char* Why() const { return why; }

private:
    static void Hook(lua_State* L, lua_Debug* debug);
    void Check(lua_State* L);

    lua_State* state;
    const std::atomic<bool>& abandoned;
    long long instructionsLeft;
    const char* why = nullptr;
};

} // namespace KrellixAI
