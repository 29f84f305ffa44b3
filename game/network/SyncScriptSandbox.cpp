#include "game/network/SyncScriptSandbox.h"

#include "engine/base/Console.h"
#include "engine/base/Thread.h"
#include "engine/system/LuaLoad.h"
#include "game/network/SyncScriptRegistry.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace KrellixAI {

namespace {

constexpr const char* kBaseFunctions[] = {"assert", "error",    "ipairs",   "next", "pairs",
                                          "select", "tonumber", "tostring", "type", "unpack", "pcall"};

Vorn::LuaGuard::Limits GuardLimits(int timeLimitMs) {
    Vorn::LuaGuard::Limits limits;
    limits.name = "the data script";
    limits.memoryBytes = SyncScriptSandbox::kMemoryBudget;
    limits.instructionsPerRun = SyncScriptSandbox::kInstructionBudget;
    limits.timeLimitMs = timeLimitMs;
    limits.longestSort = SyncScriptSandbox::kMaxSortLength;
    // The chunk and the function share one run: one deadline for both.
    limits.runPerCall = false;
    return limits;
}

void Remove(lua_State* L, int index, const char* name) {
    lua_pushnil(L);
    lua_setfield(L, index, name);
}

void OpenLibrary(lua_State* L, lua_CFunction opener, const char* name) {
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

// Opens the libraries, bounds them (LuaGuard) and puts the restricted globals in place of the state's own (run
// protected).
int Setup(lua_State* L) {
    OpenLibrary(L, luaopen_base, "");
    OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    Vorn::LuaGuard::Of(L)->BoundLibraries(L);

    // The library tables themselves are patched: the state is the script's alone, and the strings' metatable
    // reaches the string library through its own reference.
    lua_getglobal(L, LUA_STRLIBNAME);
    int string = lua_gettop(L);
    Remove(L, string, "dump");
    Remove(L, string, "gfind");
    lua_getglobal(L, LUA_TABLIBNAME);
    int table = lua_gettop(L);
    lua_getglobal(L, LUA_MATHLIBNAME);
    int math = lua_gettop(L);
    Remove(L, math, "randomseed");   // it would reseed the process's C generator

    lua_newtable(L);
    int globals = lua_gettop(L);
    for (const char* name : kBaseFunctions) {
        lua_getglobal(L, name);
        lua_setfield(L, globals, name);
    }
    lua_pushvalue(L, string);
    lua_setfield(L, globals, LUA_STRLIBNAME);
    lua_pushvalue(L, table);
    lua_setfield(L, globals, LUA_TABLIBNAME);
    lua_pushvalue(L, math);
    lua_setfield(L, globals, LUA_MATHLIBNAME);
    SyncScriptRegistry::Push(L);
    lua_setfield(L, globals, "registry");
    lua_pushvalue(L, globals);
    lua_setfield(L, globals, "_G");
    lua_pushvalue(L, globals);
    lua_replace(L, LUA_GLOBALSINDEX);
    return 0;
}

// What one protected step of the sandbox does: everything that may need memory runs inside lua_cpcall, since an
// allocation refused after a stop must become an error there rather than end the process.
struct Task {
    const char* text = nullptr;
    std::size_t size = 0;
    const char* name = nullptr;   // the chunk name, or the global function's
    bool isFunction = false;
};

int RunChunk(lua_State* L) {
    auto* task = static_cast<Task*>(lua_touserdata(L, 1));
    if (Vorn::LoadChunk(L, task->text, task->size, task->name, false) != 0)
        return lua_error(L);
    lua_call(L, 0, 0);
    return 0;
}

int LookUp(lua_State* L) {
    auto* task = static_cast<Task*>(lua_touserdata(L, 1));
    lua_getglobal(L, task->name);
    task->isFunction = lua_isfunction(L, -1);
    return 0;
}

int CallGlobal(lua_State* L) {
    auto* task = static_cast<Task*>(lua_touserdata(L, 1));
    lua_getglobal(L, task->name);
    lua_call(L, 0, 0);
    return 0;
}

int Panic(lua_State* L) {
    std::fprintf(stderr, "PANIC: unprotected error in the data script's state (%s)\n",
                 lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "?");
    return 0;
}

} // namespace

// A limit of zero or less has passed at once.
SyncScriptSandbox::SyncScriptSandbox(int limitMs) : guard(GuardLimits(std::max(limitMs, 1))) {
    guard.SetOwnerData(&limits);
    guard.BeginRun(nullptr);
    L = guard.NewState();
    if (!L) {
        Vorn::ConsolePrint("server sync: no memory for the data script's state");
        return;
    }
    lua_atpanic(L, &Panic);
    int status;
    {
        Vorn::LuaGuard::Protected scope(L);
        status = lua_cpcall(L, &Setup, nullptr);
    }
    if (status != 0) {
        Vorn::ConsolePrint("server sync: the data script's state could not be prepared");
        lua_close(L);
        L = nullptr;
    }
}

SyncScriptSandbox::~SyncScriptSandbox() {
    if (L)
        lua_close(L);
}

namespace {

// At most kReportBytes of a script's text, on one line: control characters become '?', and a longer text ends in
// a note of its whole length.
std::string Bounded(const char* text, std::size_t length) {
    std::size_t kept = std::min(length, SyncScriptSandbox::kReportBytes);
    std::string line(text, kept);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    if (kept < length)
        line += "... (" + std::to_string(length) + " bytes)";
    return line;
}

} // namespace

void SyncScriptSandbox::Report(const char* chunkName, const char* message, std::size_t length) {
    // After a stop the state refuses memory, so the error may read "not enough memory"; the stop is the cause.
    if (guard.IsStopped())
        Vorn::ConsolePrint("data script %s: %s", chunkName, guard.GetReason());
    else
        Vorn::ConsolePrint("data script %s: %s", chunkName, Bounded(message, length).c_str());
}

bool SyncScriptSandbox::Protected(lua_CFunction step, void* task, const char* chunkName) {
    int top = lua_gettop(L);
    int status;
    {
        Vorn::LuaGuard::Protected scope(L);
        status = lua_cpcall(L, step, task);
    }
    if (status != 0) {
        // A number raised as an error would need memory to become text.
        static const char kNotText[] = "(an error value that is not text)";
        std::size_t length = sizeof kNotText - 1;
        const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : kNotText;
        Report(chunkName, message, length);
    }
    lua_settop(L, top);
    return status == 0;
}

bool SyncScriptSandbox::Run(const char* text, std::size_t size, const char* chunkName) {
    if (!L)
        return false;
    Task task;
    task.text = text;
    task.size = size;
    task.name = chunkName;
    return Protected(&RunChunk, &task, chunkName);
}

bool SyncScriptSandbox::HasFunction(const char* name) {
    if (!L)
        return false;
    Task task;
    task.name = name;
    int top = lua_gettop(L);
    bool found;
    {
        Vorn::LuaGuard::Protected scope(L);
        found = lua_cpcall(L, &LookUp, &task) == 0 && task.isFunction;
    }
    lua_settop(L, top);
    return found;
}

bool SyncScriptSandbox::Call(const char* name, const char* chunkName) {
    if (!HasFunction(name))
        return false;
    Task task;
    task.name = name;
    return Protected(&CallGlobal, &task, chunkName);
}

namespace {

struct Session {
    const char* text;
    std::size_t size;
    const char* chunkName;
    const char* function;
    int timeLimitMs;
    SyncScriptSandbox::Outcome outcome;
};

void SessionEntry(void* data) {
    auto* session = static_cast<Session*>(data);
    SyncScriptSandbox sandbox(session->timeLimitMs);
    SyncScriptSandbox::Outcome& outcome = session->outcome;
    if (!sandbox.IsValid())
        return;
    outcome.started = true;
    outcome.ran = sandbox.Run(session->text, session->size, session->chunkName);
    if (outcome.ran && session->function) {
        outcome.hasFunction = sandbox.HasFunction(session->function);
        if (outcome.hasFunction)
            outcome.called = sandbox.Call(session->function, session->chunkName);
    }
}

} // namespace

SyncScriptSandbox::Outcome SyncScriptSandbox::RunAndCall(const char* text, std::size_t size, const char* chunkName,
                                                         const char* function, int timeLimitMs) {
    Session session{text, size, chunkName, function, timeLimitMs, {}};
    Vorn::Thread thread;
    if (!thread.Start(&SessionEntry, &session, Vorn::Thread::kScriptStackBytes)) {
        Vorn::ConsolePrint("server sync: no thread to run the data script %s", chunkName ? chunkName : "?");
        return {};
    }
    thread.Join();
    return session.outcome;
}

} // namespace KrellixAI
