// The Lua classes "EntityManager" and "EntityIterator", the global "EntityManager" and the table "EntityType".
#include "game/entity/EntityManager.h"

#include "game/core/ScriptArguments.h"
#include "game/entity/MonsterKinds.h"
#include "game/math/LuaMath.h"

namespace KrellixAI {

const char EntityManager::className[] = "EntityManager";
const char EntityIterator::className[] = "EntityIterator";

// Scripts call the names on the left, and the null pair ends the list. Where a name such as Count
// or AddDelayed also has a native overload, the entry's type picks the one taking lua_State.
const Vorn::Lunar<EntityManager>::MethodEntry EntityManager::methods[] = {
    {"Add", &EntityManager::Add},
    {"AddDelayed", &EntityManager::AddDelayed},
    {"Remove", &EntityManager::Remove},
    {"GetIterator", &EntityManager::GetIterator},
    {"Count", &EntityManager::Count},
    {"GrimReaper", &EntityManager::GrimReaper},
    {"SetEntityData", &EntityManager::SetEntityData},
    {"SetupEntityBehaviors", &EntityManager::SetupEntityBehaviors},
    {"SetPlayerAnimSpeed", &EntityManager::SetPlayerAnimSpeed},
    {"PlayerLookDirectionChanged", &EntityManager::PlayerLookDirectionChanged},
    {"UpdateBehaviors", &EntityManager::UpdateBehaviors},
    {"SpawnTickFinished", &EntityManager::SpawnTickFinished},
    {nullptr, nullptr},
};

const Vorn::Lunar<EntityIterator>::MethodEntry EntityIterator::methods[] = {
    {"GetNext", &EntityIterator::GetNext},
    {nullptr, nullptr},
};

void EntityManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    lua->OpenLibs(Vorn::Lua::kLibBase);
    lua->OpenLibs(Vorn::Lua::kLibMath);
    lua->OpenLibs(Vorn::Lua::kLibTable);
    LuaMath::Register(lua);
    Vorn::Lunar<Entity>::Register(lua);
    Vorn::Lunar<EntityIterator>::Register(lua);
    Vorn::Lunar<EntityManager>::Register(lua);
    // Pushed as native-owned, so Lua's collector leaves the manager alone; scripts then reach this
    // instance under the class's own name.
    Vorn::Lunar<EntityManager>::Push(lua->state, this, Vorn::Lunar<EntityManager>::kNativeOwned);
    lua->SetGlobal(className);

    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "EntityType");
    // Each name gets its native enum value, so scripts can pass it straight to Add or
    // SetEntityData.
    for (int type = Entity::Player; type < Entity::kTypeCount; ++type)
        Vorn::Lua::EnumAdd(text, MonsterKinds::kTypeFacts[type].name, type);
    lua->EnumEnd(text);
}

int EntityManager::Add(lua_State* L) {
    float x = CheckFloat(L, 1);
    float y = CheckFloat(L, 2);
    Entity::Push(L, AddEntity(x, y, CheckInt(L, 3)));
    return 1;
}

int EntityManager::AddDelayed(lua_State* L) {
    float x = CheckFloat(L, 1);
    float y = CheckFloat(L, 2);
    AddDelayed(x, y, CheckInt(L, 3));
    return 0;
}

int EntityManager::Remove(lua_State* L) {
    RemoveEntity(Vorn::Lunar<Entity>::Check(L, 1));
    return 0;
}

int EntityManager::GetIterator(lua_State* L) {
    // The iterator walks the manager's own list, not a copy, and belongs to Lua, so the script
    // frees nothing.
    Vorn::Lunar<EntityIterator>::Push(L, new EntityIterator(&entities), Vorn::Lunar<EntityIterator>::kLuaOwned);
    return 1;
}

int EntityManager::Count(lua_State* L) {
    lua_pushnumber(L, Count());
    return 1;
}

int EntityManager::GrimReaper(lua_State*) {
    GrimReaper();
    return 0;
}

// Arguments 2 to 10 fill the nine fields in their declared order, so a call replaces the type's
// whole row.
int EntityManager::SetEntityData(lua_State* L) {
    int type = CheckInt(L, 1);
    EntityTypeData row;
    row.turnRate = CheckFloat(L, 2);
    row.speed = CheckFloat(L, 3);
    row.orbCount = CheckInt(L, 4);
    row.xp = CheckInt(L, 5);
    row.ramDamage = CheckFloat(L, 6);
    row.hitPoints = CheckFloat(L, 7);
    row.dropChance = CheckFloat(L, 8);
    row.dropCash = CheckInt(L, 9);
    row.points = CheckInt(L, 10);
    SetEntityData(type, row);
    return 0;
}

// The player's row must be set before this call, because SetupBehaviors reads its speed while
// building the player's behaviour.
int EntityManager::SetupEntityBehaviors(lua_State*) {
    SetupBehaviors();
    return 0;
}

// Distance per walk frame: with 10, a walked distance of 25 advances two frames and carries 5
// over. At zero or below the frame stands still.
int EntityManager::SetPlayerAnimSpeed(lua_State* L) {
    walkStep = CheckFloat(L, 1);
    return 0;
}

int EntityManager::PlayerLookDirectionChanged(lua_State*) {
    // MovePlayer counts this down only on steps that move, testing before it decrements: 61 such
    // steps keep the aim, and the next turns it to the walking direction.
    aimHoldSteps = 60;
    return 0;
}

int EntityManager::UpdateBehaviors(lua_State*) {
    UpdateBehaviors(1.0f);
    return 0;
}

int EntityManager::SpawnTickFinished(lua_State*) {
    SpawnTickFinished();
    return 0;
}

// Returning no value at the end of the list gives the script nil, which ends its loop.
int EntityIterator::GetNext(lua_State* L) {
    Entity* entity = cursor.Next();
    if (!entity)
        return 0;
    Entity::Push(L, entity);
    return 1;
}

} // namespace KrellixAI
