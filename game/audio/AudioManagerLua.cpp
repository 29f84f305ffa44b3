// The Lua class "AudioManager" (the global object AudioManager of every game state) and the table "Sfx".
#include "game/audio/AudioManager.h"

#include "engine/system/Lua.h"

namespace KrellixAI {

namespace {

// A script id, truncated toward zero; -1 for anything that is no id (NaN, out of range), which every operation
// ignores. A missing or non-number argument raises the usual Lua argument error.
int IdArgument(lua_State* L, int index) {
    lua_Number value = luaL_checknumber(L, index);
    return value > -1.0 && value < lua_Number(AudioManager::kSoundCount) ? int(value) : -1;
}

// The optional point of "Play" and "PlayLooped": only when both coordinates are numbers.
bool PointArguments(lua_State* L, Vector<float>* point) {
    if (lua_type(L, 2) != LUA_TNUMBER || lua_type(L, 3) != LUA_TNUMBER)
        return false;
    *point = Vector<float>(float(lua_tonumber(L, 2)), float(lua_tonumber(L, 3)));
    return true;
}

} // namespace

const char AudioManager::className[] = "AudioManager";

const Vorn::Lunar<AudioManager>::MethodEntry AudioManager::methods[] = {
    {"Play", &AudioManager::LuaPlay},
    {"PlayLooped", &AudioManager::LuaPlayLooped},
    {"StopLooped", &AudioManager::LuaStopLooped},
    {"PlayMusic", &AudioManager::LuaPlayMusic},
    {nullptr, nullptr},
};

void AudioManager::RegisterLua(AudioManager* manager, Vorn::Lua* lua) {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<AudioManager>::Register(lua);
    Vorn::Lunar<AudioManager>::Push(lua->state, manager, Vorn::Lunar<AudioManager>::kNativeOwned);
    lua->SetGlobal("AudioManager");
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "Sfx");
    for (const SoundTable::Row& row : SoundTable::kRows)
        Vorn::Lua::EnumAdd(text, row.name, row.id);
    lua->EnumEnd(text);
}

// Play(id [, x, y]): placed when x and y are both numbers.
int AudioManager::LuaPlay(lua_State* L) {
    int id = IdArgument(L, 1);
    Vector<float> point;
    if (PointArguments(L, &point))
        PlaySoundAt(id, point);
    else
        PlaySound(id);
    return 0;
}

// PlayLooped(id [, x, y]).
int AudioManager::LuaPlayLooped(lua_State* L) {
    int id = IdArgument(L, 1);
    Vector<float> point;
    if (PointArguments(L, &point))
        PlayLoopedSoundAt(id, point);
    else
        PlayLoopedSound(id);
    return 0;
}

// StopLooped(id).
int AudioManager::LuaStopLooped(lua_State* L) {
    StopLoopedSound(IdArgument(L, 1));
    return 0;
}

// PlayMusic(name).
int AudioManager::LuaPlayMusic(lua_State* L) {
    PlayMusicFile(luaL_checkstring(L, 1));
    return 0;
}

} // namespace KrellixAI
