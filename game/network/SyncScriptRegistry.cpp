#include "game/network/SyncScriptRegistry.h"

#include "engine/system/Registry.h"
#include "game/network/SyncScriptSandbox.h"

#include <cstring>
#include <string>
#include <string_view>

namespace KrellixAI {

namespace SyncScriptRegistry {
namespace {

// What the registry really holds for an entry of a node's map beyond its name: the tree node (links and colour),
// the name's string object and the owning pointer, and the allocator's headers of the entry and of the object it
// owns. A node's entry owns a Node (two maps), a key's entry a RegistryKey.
constexpr long long kEntryOverhead = 32 + sizeof(std::string) + sizeof(void*) + 2 * 16;
constexpr long long kNodeCost = kEntryOverhead + sizeof(Vorn::Registry::Node);
constexpr long long kKeyCost = kEntryOverhead + sizeof(Vorn::RegistryKey);

SyncScriptSandbox::Limits* LimitsOf(lua_State* L) {
    return static_cast<SyncScriptSandbox::Limits*>(Vorn::LuaGuard::Of(L)->GetOwnerData());
}

// The branch's path without its closing '/'.
std::string BranchPath() {
    std::string_view prefix(SyncScriptSandbox::kRegistryPrefix);
    return std::string(prefix.substr(0, prefix.size() - 1));
}

// The key argument of a registry function, called either as registry.F(key, ...) or registry:F(key, ...);
// raises an error for a key outside the script's own branch.
const char* CheckKey(lua_State* L, int& index) {
    index = lua_istable(L, 1) ? 2 : 1;
    const char* key = luaL_checkstring(L, index);
    std::string_view path(key);
    std::string_view prefix(SyncScriptSandbox::kRegistryPrefix);
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
        path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos)
        luaL_error(L, "registry key %s is outside %s", key, SyncScriptSandbox::kRegistryPrefix);
    if (!Vorn::g_registry)
        luaL_error(L, "no registry");
    return key;
}

long long NameCost(std::size_t size) { return static_cast<long long>(size) + 1; }

long long ValueCost(const Vorn::RegistryKey* key) {
    if (!key || key->GetType() != Vorn::RegistryKey::kString)
        return 8;
    const char* text = key->GetRaw().s;
    return text ? static_cast<long long>(std::strlen(text)) + 1 : 1;
}

using Limits = SyncScriptSandbox::Limits;

void CountNode(const Vorn::Registry::Node& node, Limits& limits) {
    for (const auto& [name, key] : node.keys) {
        limits.registryBytes += kKeyCost + NameCost(name.size()) + ValueCost(key.get());
        ++limits.registryKeys;
    }
    for (const auto& [name, child] : node.children) {
        limits.registryBytes += kNodeCost + NameCost(name.size());
        CountNode(*child, limits);
    }
}

// What the nodes cost that a write of key would create: every component of its node path from the first one that
// does not exist yet.
long long NewNodesCost(std::string_view key) {
    const Vorn::Registry::Node* node = &Vorn::g_registry->GetRoot();
    std::string_view rest = key.substr(1, key.rfind('/') - 1);
    long long cost = 0;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (node) {
            auto found = node->children.find(name);
            node = found != node->children.end() ? found->second.get() : nullptr;
        }
        if (!node)
            cost += kNodeCost + NameCost(name.size());
    }
    return cost;
}

// Charges a write of valueBytes under key against the branch's budget, or raises an error; call Commit after a
// write that took place.
struct Charge {
    long long bytes;
    int keys;
};

Charge ChargeWrite(lua_State* L, const char* key, long long valueBytes) {
    Limits* limits = LimitsOf(L);
    if (!limits->registryCounted) {
        // What is there already (earlier runs, the host scripts) counts too.
        std::string branch = BranchPath();
        if (const Vorn::Registry::Node* node = Vorn::g_registry->Resolve(branch.c_str(), false, false))
            CountNode(*node, *limits);
        limits->registryCounted = true;
    }
    const Vorn::RegistryKey* existing = Vorn::g_registry->FindKey(key, false);
    std::string_view path(key);
    Charge charge{limits->registryBytes + valueBytes, limits->registryKeys};
    if (existing) {
        charge.bytes -= ValueCost(existing);
    } else {
        charge.bytes += kKeyCost + NameCost(path.size() - path.rfind('/') - 1) + NewNodesCost(path);
        ++charge.keys;
    }
    if (charge.keys > SyncScriptSandbox::kRegistryKeys || charge.bytes > SyncScriptSandbox::kRegistryBytes)
        luaL_error(L, "the data script's registry data would pass %d keys or %d bytes under %s",
                   SyncScriptSandbox::kRegistryKeys, int(SyncScriptSandbox::kRegistryBytes),
                   SyncScriptSandbox::kRegistryPrefix);
    return charge;
}

void Commit(lua_State* L, bool written, const Charge& charge) {
    if (!written)
        return;
    Limits* limits = LimitsOf(L);
    limits->registryBytes = charge.bytes;
    limits->registryKeys = charge.keys;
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
    Charge charge = ChargeWrite(L, key, 8);
    Commit(L, Vorn::g_registry->SetBool(key, lua_toboolean(L, index + 1) != 0), charge);
    return 0;
}

int SetInt(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    double value = luaL_checknumber(L, index + 1);
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        luaL_error(L, "%f does not fit an int key", value);
    Charge charge = ChargeWrite(L, key, 8);
    Commit(L, Vorn::g_registry->SetInt(key, static_cast<int>(value)), charge);
    return 0;
}

int SetFloat(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    float value = static_cast<float>(luaL_checknumber(L, index + 1));
    Charge charge = ChargeWrite(L, key, 8);
    Commit(L, Vorn::g_registry->SetFloat(key, value), charge);
    return 0;
}

int SetString(lua_State* L) {
    int index;
    const char* key = CheckKey(L, index);
    std::size_t length = 0;
    const char* text = luaL_checklstring(L, index + 1, &length);
    // The registry keeps C text: what it stores ends at the first zero byte.
    Charge charge = ChargeWrite(L, key, static_cast<long long>(std::strlen(text)) + 1);
    Commit(L, Vorn::g_registry->SetString(key, text), charge);
    return 0;
}

constexpr luaL_Reg kRegistryFunctions[] = {
    {"GetBool", GetBool}, {"GetInt", GetInt}, {"GetFloat", GetFloat}, {"GetString", GetString},
    {"SetBool", SetBool}, {"SetInt", SetInt}, {"SetFloat", SetFloat}, {"SetString", SetString},
};

} // namespace

void Clear() {
    if (Vorn::g_registry)
        Vorn::g_registry->ClearBranch(BranchPath().c_str());
}

void Push(lua_State* L) {
    lua_newtable(L);
    for (const luaL_Reg& function : kRegistryFunctions) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
}

} // namespace SyncScriptRegistry

} // namespace KrellixAI
