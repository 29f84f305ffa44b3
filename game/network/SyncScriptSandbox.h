#pragma once
// SyncScriptSandbox: the restricted Lua environment in which the downloaded data script runs (it comes over the
// network, so it may be hostile).
//
// Each sandbox is a Lua state of its own, made for one run of the script and the one update function called
// after it, and closed afterwards. Nothing of the game's script states is reachable from it; the script's only
// output is the registry branch kRegistryPrefix (per-run state, never saved), where the host scripts read it.
//
// The script is loaded as source text only (a precompiled chunk is refused). Its globals hold only what a data
// script needs to compute and hand over data:
//   assert error ipairs next pairs select tonumber tostring type unpack, pcall (which lets a stop through), _G,
//   string (without dump; find, match, gmatch and gsub bounded, BoundedPattern.h), table, math (without
//   randomseed), and "registry" with Get/Set Bool/Int/Float/String limited to keys under kRegistryPrefix
//   (SyncScriptRegistry.h).
// No io, os, debug, package, require, load, loadstring, loadfile, dofile, getfenv, setfenv, getmetatable,
// setmetatable, rawget, rawset, collectgarbage, coroutine, xpcall or print.
//
// Budgets, so that no script holds the game or eats its memory, kept by the state's guard (Vorn::LuaGuard, the
// one guard of every script content hands the game):
// - a wall-clock deadline of timeLimitMs for the run and the call together, which no library call escapes: the
//   instruction hook, the allocator and the pattern functions all stop the script once it has passed, and every
//   other library function takes time bounded by the memory budget (string.rep of an empty text and table.sort,
//   which do not, are bounded as well: a sort's length, and each comparison charged as instructions, one of two
//   long texts by the bytes it may read);
// - kInstructionBudget virtual-machine instructions;
// - kMemoryBudget bytes for the whole state;
// - kRegistryBytes and kRegistryKeys for everything under kRegistryPrefix (the nodes and keys as the registry
//   holds them, their names and the values, also what earlier runs left there): a write past them fails with a
//   Lua error;
// - kReportBytes of an error's text in the log, so that a huge error neither fills the log nor stalls the thread
//   that prints it.
// Errors go to the developer console's log as one line each, control characters shown as '?': the console is
// not opened (it would cover the menu and take its touches).
//
// RunAndCall makes a sandbox on a thread of its own with a script thread's stack (Vorn::Thread::kScriptStackBytes),
// since a hostile script may nest C calls (the parser, gsub with a function, sort with a comparator) as deep as
// Lua allows, more than a loader thread's stack holds; the caller waits for it, and the deadline bounds the wait.
//
// Threads: a sandbox is used by one thread at a time; the registry by the registry's own rule (the caller of
// RunAndCall waits, so the registry is still used by one thread at a time).

#include "engine/system/LuaGuard.h"
#include "game/settings/RegistryKeys.h"

#include <cstddef>
#include <cstdint>
#include <lua.hpp>

namespace KrellixAI {

class SyncScriptSandbox {
public:
    static constexpr const char* kRegistryPrefix = RegistryKeys::kServerSyncBranch;
    static constexpr int kTimeLimitMs = 1000;
    static constexpr int kInstructionBudget = 50000000;
    static constexpr long long kMemoryBudget = 64ll * 1024 * 1024;
    static constexpr long long kRegistryBytes = 1024 * 1024;
    static constexpr int kRegistryKeys = 4096;
    static constexpr int kMaxSortLength = 100000;
    static constexpr std::size_t kReportBytes = 512;

    // What became of one run and call.
    struct Outcome {
        bool started = false;       // a state was made and given the script
        bool ran = false;           // the chunk ran to its end
        bool hasFunction = false;   // it defines the function
        bool called = false;        // the function ran to its end
        // The script failed: an error, the deadline or a budget stopped it.
        bool Failed() const { return started && (!ran || (hasFunction && !called)); }
    };
    // Runs the chunk and then, when it ran and defines it, the global function (no arguments, no results), in a
    // new sandbox on a thread of its own; returns when both are done or stopped.
    static Outcome RunAndCall(const char* text, std::size_t size, const char* chunkName, const char* function,
                              int timeLimitMs = kTimeLimitMs);

    // The deadline starts now.
    explicit SyncScriptSandbox(int timeLimitMs = kTimeLimitMs);
    ~SyncScriptSandbox();
    SyncScriptSandbox(const SyncScriptSandbox&) = delete;
    SyncScriptSandbox& operator=(const SyncScriptSandbox&) = delete;

    // False when the state could not be made (out of memory); then nothing runs.
    bool IsValid() const { return L != nullptr; }
    // Loads and runs the chunk; false when it did not load or failed while running (reported on the console).
    bool Run(const char* text, std::size_t size, const char* chunkName);
    // Whether the script defines name as a global function.
    bool HasFunction(const char* name);
    // Calls the global function name with no arguments and no results. False when it is missing (nothing
    // printed) or failed (reported).
    bool Call(const char* name, const char* chunkName);

    // What the script wrote under kRegistryPrefix, kept beside the state's guard (SyncScriptRegistry.h).
    struct Limits {
        bool registryCounted = false;
        long long registryBytes = 0;
        int registryKeys = 0;
    };

private:
    // Runs step with task under lua_cpcall; a failure is reported.
    bool Protected(lua_CFunction step, void* task, const char* chunkName);
    void Report(const char* chunkName, const char* message, std::size_t length);

    Limits limits;
    Vorn::LuaGuard guard;
    lua_State* L = nullptr;
};

} // namespace KrellixAI
