#include "engine/system/LuaGuard.h"

#include "engine/base/Memory.h"
#include "platform/EngineClock.h"

#include <algorithm>
#include <cstdio>

namespace Vorn {

namespace {

// The libraries already bounded in a state, by name, in a table of the state's registry.
constexpr const char* kBoundedKey = "vorn.guard.bounded";

constexpr long long kMiB = 1024 * 1024;

LuaGuard& GuardOf(lua_State* L) {
    // Only the guard's own functions are installed, and only in the states it made.
    return *LuaGuard::Of(L);
}

// Calls the original function (upvalue 1) with every argument; all its results.
int CallOriginal(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// pcall, xpcall and coroutine.resume: what the original catches goes on being caught, except the stop of the run.
int StopThrough(lua_State* L) {
    int results = CallOriginal(L);
    GuardOf(L).ChargeOrStop(L, 0);
    return results;
}

// A new coroutine is watched by the hook like every thread, and charged what the hook may not see of it: one that
// ends within the hook's interval would run its instructions unseen.
int CoroutineCreate(lua_State* L) {
    GuardOf(L).ChargeOrStop(L, LuaGuard::kHookInterval);
    CallOriginal(L);
    LuaGuard::Watch(lua_tothread(L, -1));
    return 1;
}

int CoroutineWrap(lua_State* L) {
    GuardOf(L).ChargeOrStop(L, LuaGuard::kHookInterval);
    CallOriginal(L);
    // The wrapping function keeps its thread as its one upvalue.
    if (lua_getupvalue(L, -1, 1)) {
        LuaGuard::Watch(lua_tothread(L, -1));
        lua_pop(L, 1);
    }
    return 1;
}

// string.rep: repeating an empty text loops without allocating, out of every budget's sight; a result larger than
// the whole memory budget is refused before its first byte.
int BoundedRep(lua_State* L) {
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    lua_Integer count = luaL_checkinteger(L, 2);
    if (length == 0 || count <= 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    LuaGuard& guard = GuardOf(L);
    if (static_cast<double>(length) * static_cast<double>(count) > double(guard.GetLimits().memoryBytes))
        return guard.StopAndRaise(L, LuaGuard::Stop::Memory);
    lua_settop(L, 2);
    return CallOriginal(L);
}

// What a comparison of two texts costs beyond the comparison itself: one instruction for every so many bytes it
// may read. A virtual-machine instruction takes about two nanoseconds, in which the library's comparison (strcoll)
// reads some 20 to 70 bytes; an instruction for every 16 bytes overstates the reading a few times over, so that a
// sort of long texts is stopped well within the time its allowance stands for (at 10 million instructions, after
// some 160 MB read), while texts shorter than 16 bytes (the names and keys scripts sort) cost what numbers do: a
// sort of 100,000 of them takes some two million of the ten million instructions of a call in play, and a fiftieth
// of the hundred million of a level's build.
constexpr long long kBytesPerStep = 16;

// The order table.sort asks for (the script's own function in upvalue 1, or nil for Lua's <), charged to the run:
// a sort compares in C, out of the hook's sight, so that without a charge its work would be bounded by nothing
// (a hundred thousand references to a long text make millions of comparisons, each reading all of it). Each charge
// also looks at the owner's flag and the deadline. A text is equal to itself without a look at its bytes: two
// values of one interned text are one object. Otherwise the answer and its errors are lua_lessthan's.
int ChargedOrder(lua_State* L) {
    LuaGuard& guard = GuardOf(L);
    if (!lua_isnil(L, lua_upvalueindex(1))) {
        // Its instructions are counted by the hook; the call is charged, so that the flag and the deadline are
        // looked at between comparisons whatever they cost.
        guard.ChargeOrStop(L, 1);
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, 2, 1);
        return 1;
    }
    long long steps = 1;
    if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TSTRING) {
        if (lua_rawequal(L, 1, 2)) {
            guard.ChargeOrStop(L, steps);
            lua_pushboolean(L, 0);
            return 1;
        }
        std::size_t bytes = std::min(lua_objlen(L, 1), lua_objlen(L, 2));
        steps += static_cast<long long>(bytes) / kBytesPerStep;
    }
    guard.ChargeOrStop(L, steps);
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
}

// table.sort: the sort runs in C between its comparisons, so its length is bounded, and the library's own sort is
// given ChargedOrder. The arguments are checked here, as the library checks them, so that an error names the
// function and the script's line; one the library's sort raises itself ("invalid order function for sorting")
// names no line, since this function stands between them.
int BoundedSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    int longest = GuardOf(L).GetLimits().longestSort;
    if (lua_objlen(L, 1) > static_cast<std::size_t>(longest))
        return luaL_error(L, "table.sort: more than %d elements", longest);
    lua_pushcclosure(L, &ChargedOrder, 1);
    CallOriginal(L);
    return 0;
}

// Replaces the function name of the table at index (when there is one) by fn with the old one as its upvalue.
void Wrap(lua_State* L, int index, const char* name, lua_CFunction fn) {
    if (index < 0)
        index = lua_gettop(L) + index + 1;
    lua_getfield(L, index, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, index, name);
}

// The library table name (the globals for the empty name) at the top, and true, when it is open and not bounded
// yet; it is then marked bounded. Nothing pushed otherwise.
bool BeginLibrary(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, kBoundedKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kBoundedKey);
    }
    lua_getfield(L, -1, name);
    bool done = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (*name)
        lua_getglobal(L, name);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    // The base library is open once its pcall is.
    bool open = lua_istable(L, -1);
    if (open && !*name) {
        lua_getfield(L, -1, "pcall");
        open = lua_isfunction(L, -1);
        lua_pop(L, 1);
    }
    if (done || !open) {
        lua_pop(L, 2);
        return false;
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, -3, name);
    lua_remove(L, -2);
    return true;
}

} // namespace

LuaGuard::LuaGuard(const Limits& limits_) : limits(limits_) {
    watch = BoundedPattern::Watch{&LuaGuard::KeepGoing, this, reason};
    instructionsLeft = limits.instructionsPerRun;
}

LuaGuard* LuaGuard::Of(lua_State* L) {
    void* user = nullptr;
    return L && lua_getallocf(L, &user) == &LuaGuard::Allocate ? static_cast<LuaGuard*>(user) : nullptr;
}

lua_State* LuaGuard::NewState() {
    lua_State* L = lua_newstate(&LuaGuard::Allocate, this);
    Watch(L);   // coroutines made from it inherit the hook
    return L;
}

void LuaGuard::Watch(lua_State* thread) {
    if (thread)
        lua_sethook(thread, &LuaGuard::Hook, LUA_MASKCOUNT, kHookInterval);
}

void LuaGuard::BoundLibraries(lua_State* L) {
    if (BeginLibrary(L, "")) {
        Wrap(L, -1, "pcall", &StopThrough);
        Wrap(L, -1, "xpcall", &StopThrough);
        // The one way for a script to run code from the collector, which also runs where native code pushes values
        // outside any protected call: a stop raised there would end the process.
        lua_pushnil(L);
        lua_setfield(L, -2, "newproxy");
        lua_pop(L, 1);
    }
    if (BeginLibrary(L, "coroutine")) {
        Wrap(L, -1, "resume", &StopThrough);
        Wrap(L, -1, "create", &CoroutineCreate);
        Wrap(L, -1, "wrap", &CoroutineWrap);
        lua_pop(L, 1);
    }
    // The library tables themselves are patched: the strings' metatable reaches the string library through its
    // own reference to the table.
    if (BeginLibrary(L, LUA_STRLIBNAME)) {
        Wrap(L, -1, "rep", &BoundedRep);
        BoundedPattern::Install(L, -1, &watch);
        lua_pop(L, 1);
    }
    if (BeginLibrary(L, LUA_TABLIBNAME)) {
        Wrap(L, -1, "sort", &BoundedSort);
        lua_pop(L, 1);
    }
}

void LuaGuard::BeginRun(lua_State* L) {
    if (runsEnded)
        return;
    stop = Stop::None;
    reason[0] = '\0';
    instructionsLeft = limits.instructionsPerRun;
    deadlineMs = limits.timeLimitMs > 0 ? GetTimeMs() + static_cast<std::uint64_t>(limits.timeLimitMs) : 0;
    // The thread that stopped the last run looked at every instruction.
    Watch(L);
}

void LuaGuard::StopRun(Stop why) {
    if (stop != Stop::None)
        return;
    stop = why;
    if (endRunsOnStop && !runsEnded) {
        runsEnded = true;
        std::snprintf(endReason, sizeof endReason, "%s run no more", limits.name);
    }
    switch (why) {
    case Stop::Instructions:
        std::snprintf(reason, sizeof reason, "%s ran too long (more than %lld instructions)", limits.name,
                      limits.instructionsPerRun);
        break;
    case Stop::Time:
        std::snprintf(reason, sizeof reason, "%s ran too long (more than %d ms)", limits.name, limits.timeLimitMs);
        break;
    case Stop::Memory:
        std::snprintf(reason, sizeof reason, "not enough memory (%s may take %lld MiB)", limits.name,
                      limits.memoryBytes / kMiB);
        break;
    case Stop::Abandoned:
        std::snprintf(reason, sizeof reason, "%s stopped: abandoned", limits.name);
        break;
    case Stop::None:
        break;
    }
}

bool LuaGuard::Poll() {
    if (stop != Stop::None)
        return false;
    if (stopFlag && stopFlag->load(std::memory_order_acquire))
        StopRun(Stop::Abandoned);
    else if (deadlineMs != 0 && GetTimeMs() >= deadlineMs)
        StopRun(Stop::Time);
    return stop == Stop::None;
}

bool LuaGuard::Charge(long long steps) {
    if (stop != Stop::None)
        return false;
    instructionsLeft -= steps;
    if (instructionsLeft < 0)
        StopRun(Stop::Instructions);
    return Poll();
}

void LuaGuard::ChargeOrStop(lua_State* L, long long steps) {
    if (!Charge(steps))
        RaiseStop(L);
}

bool LuaGuard::KeepGoing(void* user) {
    return static_cast<LuaGuard*>(user)->Charge(BoundedPattern::kStepsPerCheck);
}

int LuaGuard::StopAndRaise(lua_State* L, Stop why) {
    StopRun(why);
    return RaiseStop(L);
}

int LuaGuard::RaiseStop(lua_State* L) {
    // The reason is the error value; the stop refuses growth, so a failing push raises a memory error instead,
    // which stops the script just as well.
    lua_pushstring(L, reason);
    return lua_error(L);
}

bool LuaGuard::MayGrow(long long bytes) {
    // The owner's flag and the deadline: a loop whose instructions are slow still allocates.
    constexpr unsigned kGrowthsPerLook = 64;
    if (stop != Stop::None || (++growths % kGrowthsPerLook == 0 && !Poll()))
        return false;
    if (memoryInUse + bytes > limits.memoryBytes) {
        StopRun(Stop::Memory);
        return false;
    }
    return true;
}

void* LuaGuard::Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* guard = static_cast<LuaGuard*>(user);
    if (newSize == 0) {
        if (block) {
            Free(block);
            guard->memoryInUse -= static_cast<long long>(oldSize);
        }
        return nullptr;
    }
    long long change = static_cast<long long>(newSize) - static_cast<long long>(block ? oldSize : 0);
    // Shrinking never fails, as Lua requires; growth is refused only where Lua can raise the refusal.
    if (change > 0 && guard->protectedDepth > 0 && !guard->MayGrow(change))
        return nullptr;
    void* result = Realloc(block, newSize);
    if (result)
        guard->memoryInUse += change;
    return result;
}

void LuaGuard::Hook(lua_State* L, lua_Debug*) {
    LuaGuard* guard = Of(L);
    if (!guard)
        return;
    if (guard->Charge(kHookInterval)) {
        if (lua_gethookcount(L) != kHookInterval)
            Watch(L);   // a thread made while the last run was stopped
        return;
    }
    // From now on every instruction of this thread stops: a script that catches the stop cannot go on.
    lua_sethook(L, &LuaGuard::Hook, LUA_MASKCOUNT, 1);
    guard->RaiseStop(L);
}

LuaGuard::Protected::Protected(lua_State* L) : guard(Of(L)) {
    if (guard)
        ++guard->protectedDepth;
}

LuaGuard::Protected::~Protected() {
    if (guard)
        --guard->protectedDepth;
}

LuaGuard::Run::Run(lua_State* L) : guard(Of(L)) {
    if (guard && guard->runDepth++ == 0 && guard->limits.runPerCall)
        guard->BeginRun(L);
}

LuaGuard::Run::~Run() {
    if (guard)
        --guard->runDepth;
}

} // namespace Vorn
