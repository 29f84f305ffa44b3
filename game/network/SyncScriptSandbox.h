#pragma once
// The restricted Lua environment in which the downloaded data script runs (it comes over the network, so it may
// be hostile).
//
// The script is loaded as source text only (a precompiled chunk is refused) and runs with a fresh environment
// table of its own instead of the state's globals, so it neither sees nor changes the host script's globals (the
// main menu's "callback" with Save, ResetData and Url, the full "registry", the shop, ...). The environment holds
// only what a data script needs to compute and hand over data:
//   assert error ipairs next pairs select tonumber tostring type unpack, pcall (which lets the budget's error
//   through), _G (the environment itself),
//   copies of string (without dump), table and math (without randomseed), as far as the host state opened them,
//   and "registry" with Get/Set Bool/Int/Float/String limited to keys under kRegistryPrefix (per-run state that
//   is never saved; the host scripts read the data there). Any other key raises a Lua error.
// No io, os, debug, package, require, load, loadstring, loadfile, dofile, getfenv, setfenv, getmetatable,
// setmetatable, rawget, rawset, collectgarbage, coroutine, xpcall or print. Every run and call has an instruction
// budget and a memory budget, so a script that loops for ever or eats memory ends with an error instead of
// freezing or exhausting the game.
// The environment of the last Run stays in the state's registry for HasFunction and Call.
// Same threading as the state.

#include <cstddef>
#include <lua.hpp>

namespace SyncScriptSandbox {

constexpr const char* kRegistryPrefix = "/internal/serversync/";
// Virtual-machine instructions one run or call may execute, and the bytes by which it may grow the state.
constexpr int kInstructionBudget = 50000000;
constexpr long long kMemoryBudget = 64ll * 1024 * 1024;

// Loads and runs the chunk in a new restricted environment; errors go to the developer console. False when it
// did not load or failed while running.
bool Run(lua_State* L, const char* text, std::size_t size, const char* chunkName);
// Whether the last environment defines name as a function.
bool HasFunction(lua_State* L, const char* name);
// Calls the function name of the last environment with no arguments and no results. False when it is missing
// (nothing printed) or raised an error (printed).
bool Call(lua_State* L, const char* name, const char* chunkName);

} // namespace SyncScriptSandbox
