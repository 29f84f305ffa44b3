#include "game/job/LevelLoadGuard.h"

#include "engine/base/Console.h"

namespace KrellixAI {

namespace {

constexpr int kHookInterval = 1000;

// The guard of the level being built on this thread: the hook is the state's, the guard the thread's.
thread_local LevelLoadGuard* t_guard = nullptr;

} // namespace

LevelLoadGuard::LevelLoadGuard(lua_State* L, const std::atomic<bool>& abandoned_, long long instructionBudget)
    : state(L), abandoned(abandoned_), instructionsLeft(instructionBudget) {
    if (!state)
        return;
    t_guard = this;
    lua_sethook(state, &LevelLoadGuard::Hook, LUA_MASKCOUNT, kHookInterval);
}

LevelLoadGuard::~LevelLoadGuard() {
    if (!state)
        return;
    lua_sethook(state, nullptr, 0, 0);
    t_guard = nullptr;
}

void LevelLoadGuard::Hook(lua_State* L, lua_Debug*) {
    if (t_guard && t_guard->state == L)
        t_guard->Check(L);
}

void LevelLoadGuard::Check(lua_State* L) {
    if (!why) {
        instructionsLeft -= kHookInterval;
        long long memory = static_cast<long long>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024;
        if (abandoned.load(std::memory_order_acquire))
            why = "the level's loading was abandoned";
        else if (instructionsLeft < 0)
            why = "the level's scripts ran too long while it loaded";
        else if (memory > kMemoryBudget)
            why = "the level's scripts took too much memory while it loaded";
        if (!why)
            return;
        Vorn::ConsolePrint("level: %s; it is not played", why);
        // From now on every instruction stops: a script's pcall cannot catch the stop and go on.
        lua_sethook(L, &LevelLoadGuard::Hook, LUA_MASKCOUNT, 1);
    }
    luaL_error(L, "%s", why);
}

} // namespace KrellixAI
