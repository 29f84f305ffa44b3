#include "game/interface/InGameRegistry.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"

#include <cstring>

namespace KrellixAI {

namespace {

// Whole subtrees end with '/'; other entries are single keys. A path must match exactly or lie in a subtree, and
// may not climb out of it with an empty or dot component.
const char* const kWritable[] = {
    RegistryKeys::kSettingsBranch,
    RegistryKeys::kTutorialBranch,
    RegistryKeys::kStoryLevel.path,   // the next story level, set before the menu starts it
    RegistryKeys::kCredits.path,      // the end of the story shows the credits in the main menu
};
const char* const kReadOnly[] = {
    RegistryKeys::kStoryReached.path,
    RegistryKeys::kLevelFile.path,
    RegistryKeys::kSurvival.path,
    RegistryKeys::kLowEnd.path,
    RegistryKeys::kDeviceVibrates.path,
    RegistryKeys::kSurvivalWorld.path,   // names the survival run's timed event, which the menu ends
    RegistryKeys::kAmmoShort.path,       // the cash BUY AMMO lacked, which the pause page's notice tells
};

bool Matches(const char* path, const char* entry) {
    std::size_t length = std::strlen(entry);
    if (entry[length - 1] != '/')
        return std::strcmp(path, entry) == 0;
    if (std::strncmp(path, entry, length) != 0 || path[length] == '\0' || path[length] == '/')
        return false;
    const char* rest = path + length;
    return std::strstr(rest, "//") == nullptr && std::strstr(rest, "..") == nullptr;
}

bool InList(const char* path, const char* const* list, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (Matches(path, list[i]))
            return true;
    return false;
}

} // namespace

const char InGameRegistry::className[] = "InGameRegistry";

const Vorn::Lunar<InGameRegistry>::MethodEntry InGameRegistry::methods[] = {
    {"Get", &InGameRegistry::Get},
    {"Set", &InGameRegistry::Set},
    {nullptr, nullptr},
};

bool InGameRegistry::IsWritable(const char* path) {
    return path && InList(path, kWritable, sizeof(kWritable) / sizeof(kWritable[0]));
}

bool InGameRegistry::IsReadable(const char* path) {
    return IsWritable(path) || (path && InList(path, kReadOnly, sizeof(kReadOnly) / sizeof(kReadOnly[0])));
}

InGameRegistry* InGameRegistry::Publish(Vorn::Lua* lua) {
    InGameRegistry* registry = new InGameRegistry();
    Vorn::Lunar<InGameRegistry>::Register(lua);
    Vorn::Lunar<InGameRegistry>::Push(lua->GetState(), registry);
    lua->SetGlobal("registry");
    return registry;
}

int InGameRegistry::Get(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    if (!Vorn::g_registry || !IsReadable(path)) {
        lua_pushnil(L);
        return 1;
    }
    return Vorn::g_registry->Get(L);
}

int InGameRegistry::Set(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    if (!Vorn::g_registry || !IsWritable(path)) {
        Vorn::ConsolePrint("ingame menu: registry key %s is out of the menu's reach", path);
        lua_pushboolean(L, 0);
        return 1;
    }
    return Vorn::g_registry->Set(L);
}

} // namespace KrellixAI
