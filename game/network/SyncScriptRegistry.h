#pragma once
// The data script's "registry": Get/Set Bool/Int/Float/String (as registry.F(key, ...) or registry:F(key, ...))
// limited to keys under SyncScriptSandbox::kRegistryPrefix. Writes are counted against the branch's budgets
// (SyncScriptSandbox::kRegistryBytes and kRegistryKeys; keys, paths and values, with what earlier runs and the
// host scripts left there) in the sandbox's Limits, which the state's allocator carries; a write past them, or a
// key outside the branch, raises a Lua error. Same threading as the state.

#include <lua.hpp>

namespace KrellixAI {

namespace SyncScriptRegistry {

// Pushes the table of the functions; only for a state made by SyncScriptSandbox.
void Push(lua_State* L);

} // namespace SyncScriptRegistry

} // namespace KrellixAI
