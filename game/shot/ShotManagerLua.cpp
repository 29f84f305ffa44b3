// The Lua class "ShotManager", its global and the table "ShotType".
#include "game/shot/ShotManager.h"

#include "game/core/ScriptArguments.h"

namespace KrellixAI {

const char ShotManager::className[] = "ShotManager";

// Scripts find the methods under these names; the null pair ends the table and must stay last.
const Vorn::Lunar<ShotManager>::MethodEntry ShotManager::methods[] = {
    {"Add", &ShotManager::Add},
    {"ElectricityStep", &ShotManager::ElectricityStep},
    {"ElectricitySpawn", &ShotManager::ElectricitySpawn},
    {"GetShotPos", &ShotManager::GetShotPos},
    {nullptr, nullptr},
};

namespace {

// The position is the number a script gets for the name, so the order must match ShotType and the
// sprite table.
const char* const kShotTypeNames[kShotTypeCount] = {
    "Shot::Bullet", "Shot::CombatShell", "Shot::Shell",   "Shot::Minigun",  "Shot::Plasma",
    "Shot::Rocket", "Shot::Flamer",      "Shot::Electricity", "Shot::Railgun", "Shot::Saw",
    "Shot::Spiral", "Shot::FishGlop",    "Shot::Grenade", "Shot::Mine",     "Shot::HoundShot",
};


} // namespace

void ShotManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    // The class is registered before the object is pushed, and the pushed object is what SetGlobal
    // then takes from the stack.
    Vorn::Lunar<ShotManager>::Register(lua);
    Vorn::Lunar<ShotManager>::Push(lua->state, this, Vorn::Lunar<ShotManager>::kNativeOwned);
    lua->SetGlobal(className);

    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "ShotType");
    for (int kind = 0; kind < kShotTypeCount; ++kind)
        Vorn::Lua::EnumAdd(text, kShotTypeNames[kind], kind);
    lua->EnumEnd(text);
}

int ShotManager::Add(lua_State* L) {
    // Any argument that is not an Entity (nil, absent, another type) means no owner.
    Entity* owner = lua_isnoneornil(L, 1) ? nullptr : Vorn::Lunar<Entity>::Check(L, 1);
    Vector<float> position(CheckFloat(L, 2), CheckFloat(L, 3));
    Vector<float> direction(CheckFloat(L, 4), CheckFloat(L, 5));
    float speed = CheckFloat(L, 6);
    float damage = CheckFloat(L, 7);
    float push = CheckFloat(L, 8);
    int kind = CheckInt(L, 9);
    int life = CheckInt(L, 10);
    int substeps = CheckInt(L, 11);
    // Lua's own truth rule applies: absent, nil and false mean not boosted, while the number 0
    // counts as true.
    bool boosted = lua_toboolean(L, 12) != 0;
    // A removed owner is treated as none given, so the player's look places the shot, and a bolt
    // fired this way is not dropped at spawn.
    if (owner && owner->IsRemoved())
        owner = nullptr;
    // Bolts from scripts are queued and appear only at the next ElectricitySpawn. A refused kind
    // prints to the console, and the script gets no result either way.
    AddShot(owner, position, direction, speed, damage, push, kind, life, substeps, boosted, true);
    return 0;
}

int ShotManager::ElectricityStep(lua_State*) {
    StepElectricity();
    return 0;
}

int ShotManager::ElectricitySpawn(lua_State*) {
    SpawnElectricity();
    return 0;
}

// Despite the name, the two results are the offset from the player to the muzzle; the script has
// to add the player's position.
int ShotManager::GetShotPos(lua_State* L) {
    Vector<float> offset = GetPlayerShotOffset();
    lua_pushnumber(L, offset.x);
    lua_pushnumber(L, offset.y);
    return 2;
}

} // namespace KrellixAI
