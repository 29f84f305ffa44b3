#include "game/network/SyncScriptSandbox.h"

#include "engine/system/LuaLoad.h"
#include "engine/system/Registry.h"
#include "engine/system/ScriptErrorHook.h"

#include <cstring>
#include <string_view>

namespace SyncScriptSandbox {
namespace {

constexpr const char* kEnvironmentKey = "KrellixSyncScriptEnvironment";
constexpr int kHookInterval = 10000;

constexpr const char* kBaseFunctions[] = {"assert", "error",    "ipairs",   "next", "pairs",
                                          "select", "tonumber", "tostring", "type", "unpack"};

struct Library {
    const char* name;
    const char* left_out;   // a function that reaches outside pure computation, or null
};
constexpr Library kLibraries[] = {{"string", "dump"}, {"table", nullptr}, {"math", "randomseed"}};

// Instructions left to the running sandboxed code on this thread (a state is used by one thread at a time).
thread_local long t_budgetLeft = 0;

void CountInstructions(lua_State* L, lua_Debug*) {
    t_budgetLeft -= kHookInterval;
    if (t_budgetLeft < 0)
        luaL_error(L, "the data script ran too long");
}

// The state's own allocator, wrapped so that sandboxed code cannot grow the state by more than kMemoryBudget.
struct MemoryBudget {
    lua_Alloc inner;
    void* innerUser;
    long long grown = 0;
};

void* LimitedAlloc(void* user, void* block, std::size_t oldSize, std::size_t newSize) {
    auto* budget = static_cast<MemoryBudget*>(user);
    long long change = static_cast<long long>(newSize) - static_cast<long long>(oldSize);
    if (change > 0 && budget->grown + change > kMemoryBudget)
        return nullptr;   // Lua turns this into a memory error; shrinking never fails, as Lua requires
    void* result = budget->inner(budget->innerUser, block, oldSize, newSize);
    if (result || newSize == 0)
        budget->grown += change;
    return result;
}

// Sets the instruction and memory budgets for one protected run and puts back the state's own hook and allocator
// afterwards.
class BudgetGuard {
public:
    explicit BudgetGuard(lua_State* L)
        : L(L), hook(lua_gethook(L)), mask(lua_gethookmask(L)), count(lua_gethookcount(L)), saved(t_budgetLeft) {
        t_budgetLeft = kInstructionBudget;
        lua_sethook(L, &CountInstructions, LUA_MASKCOUNT, kHookInterval);
        memory.inner = lua_getallocf(L, &memory.innerUser);
        lua_setallocf(L, &LimitedAlloc, &memory);
    }
    ~BudgetGuard() {
        lua_setallocf(L, memory.inner, memory.innerUser);
        lua_sethook(L, hook, mask, count);
        t_budgetLeft = saved;
    }
    BudgetGuard(const BudgetGuard&) = delete;
    BudgetGuard& operator=(const BudgetGuard&) = delete;

private:
    lua_State* L;
    lua_Hook hook;
    int mask;
    int count;
    long saved;
    MemoryBudget memory;
};

// pcall for sandboxed code: the budget's error passes through, so a loop of pcalls cannot outlast the budget.
int GuardedPcall(lua_State* L) {
    luaL_checkany(L, 1);
    int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (status != 0 && t_budgetLeft < 0)
        return lua_error(L);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

const char* ErrorText(lua_State* L) {
    const char* text = lua_tostring(L, -1);
    return text ? text : "(an error value that is not text)";
}

// The key argument of a registry function, called either as registry.F(key, ...) or registry:F(key, ...);
// raises an error for a key outside the script's own subtree.
const char* CheckKey(lua_State* L, int& index) {
    index = lua_istable(L, 1) ? 2 : 1;
    const char* key = luaL_checkstring(L, index);
    std::string_view path(key);
    std::string_view prefix(kRegistryPrefix);
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos)
        luaL_error(L, "registry key %s is outside %s", key, kRegistryPrefix);
    if (!Vorn::g_registry)
        luaL_error(L, "no registry");
    return key;
}

int GetBool(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    lua_pushboolean(L, Vorn::g_registry->GetBool(key));
    return 1;
}

int GetInt(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    lua_pushnumber(L, Vorn::g_registry->GetInt(key));
    return 1;
}

int GetFloat(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    lua_pushnumber(L, Vorn::g_registry->GetFloat(key));
    return 1;
}

int GetString(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    const char* text = Vorn::g_registry->GetString(key);
    lua_pushstring(L, text ? text : "");
    return 1;
}

int SetBool(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    Vorn::g_registry->SetBool(key, lua_toboolean(L, index + 1) != 0);
    return 0;
}

int SetInt(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    double value = luaL_checknumber(L, index + 1);
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        luaL_error(L, "%f does not fit an int key", value);
    Vorn::g_registry->SetInt(key, static_cast<int>(value));
    return 0;
}

int SetFloat(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    Vorn::g_registry->SetFloat(key, static_cast<float>(luaL_checknumber(L, index + 1)));
    return 0;
}

int SetString(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    Vorn::g_registry->SetString(key, luaL_checkstring(L, index + 1));
    return 0;
}

constexpr luaL_Reg kRegistryFunctions[] = {
    {"GetBool", GetBool}, {"GetInt", GetInt}, {"GetFloat", GetFloat}, {"GetString", GetString},
    {"SetBool", SetBool}, {"SetInt", SetInt}, {"SetFloat", SetFloat}, {"SetString", SetString},
};

// Pushes a new environment table.
void PushEnvironment(lua_State* L) {
    lua_newtable(L);
    int env = lua_gettop(L);
    for (const char* name : kBaseFunctions) {
        lua_getglobal(L, name);
        if (lua_isfunction(L, -1))
            lua_setfield(L, env, name);
        else
            lua_pop(L, 1);
    }
    for (const Library& library : kLibraries) {
        lua_getglobal(L, library.name);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        int source = lua_gettop(L);
        lua_newtable(L);
        lua_pushnil(L);
        while (lua_next(L, source)) {
            bool leftOut = library.left_out && lua_type(L, -2) == LUA_TSTRING &&
                           std::strcmp(lua_tostring(L, -2), library.left_out) == 0;
            if (leftOut) {
                lua_pop(L, 1);
                continue;
            }
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, source + 1);
        }
        lua_setfield(L, env, library.name);
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, &GuardedPcall);
    lua_setfield(L, env, "pcall");
    lua_newtable(L);
    for (const luaL_Reg& function : kRegistryFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    lua_setfield(L, env, "registry");
    lua_pushvalue(L, env);
    lua_setfield(L, env, "_G");
}

// Pushes the last environment's value name (nil without one).
void PushFromEnvironment(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, kEnvironmentKey);
    if (lua_istable(L, -1))
        lua_getfield(L, -1, name);
    else
        lua_pushnil(L);
    lua_remove(L, -2);
}

} // namespace

bool Run(lua_State* L, const char* text, std::size_t size, const char* chunkName) {
    if (!L)
        return false;
    int top = lua_gettop(L);
    PushEnvironment(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kEnvironmentKey);
    int status = Vorn::LoadChunk(L, text, size, chunkName, false);
    if (status == 0) {
        lua_pushvalue(L, -2);
        lua_setfenv(L, -2);
        BudgetGuard budget(L);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != 0)
        Vorn::ReportScriptError(chunkName, ErrorText(L));
    lua_settop(L, top);
    return status == 0;
}

bool HasFunction(lua_State* L, const char* name) {
    if (!L)
        return false;
    PushFromEnvironment(L, name);
    bool isFunction = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return isFunction;
}

bool Call(lua_State* L, const char* name, const char* chunkName) {
    if (!L)
        return false;
    PushFromEnvironment(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    int status;
    {
        BudgetGuard budget(L);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != 0) {
        Vorn::ReportScriptError(chunkName, ErrorText(L));
        lua_pop(L, 1);
    }
    return status == 0;
}

} // namespace SyncScriptSandbox
