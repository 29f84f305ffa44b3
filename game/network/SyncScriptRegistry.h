#pragma once
// The data script's "registry": Get/Set Bool/Int/Float/String (as registry.F(key, ...) or registry:F(key, ...))
// limited to keys under SyncScriptSandbox::kRegistryPrefix. Writes are counted against the branch's budgets
// (SyncScriptSandbox::kRegistryBytes and kRegistryKeys) as the registry holds them: every node and key a write
// makes, with its name and its share of the maps, and the values; what earlier runs and the host scripts left
// there counts too. The count is kept in the sandbox's Limits, which the state's guard carries; a write past
// a budget, or a key outside the branch, raises a Lua error. Same threading as the state.

#include <lua.hpp>

namespace KrellixAI {

namespace SyncScriptRegistry {

// Pushes the table of the functions; only for a state made by SyncScriptSandbox.
void Push(lua_State* L);
// Removes everything under the branch: what a script that failed left there is not data to keep (and may be all
// the budget allows). The caller owns the registry.
void Clear();

} // namespace SyncScriptRegistry

} // namespace KrellixAI
