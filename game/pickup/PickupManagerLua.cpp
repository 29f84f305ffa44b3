// The Lua classes "PickupIterator" and "PickupManager", the global "PickupManager" and the table "PickupType".
#include "game/pickup/PickupManager.h"

#include "game/core/FloatToInt.h"

namespace KrellixAI {

const char PickupManager::className[] = "PickupManager";
const char PickupIterator::className[] = "PickupIterator";

const Vorn::Lunar<PickupManager>::MethodEntry PickupManager::methods[] = {
    {"Add", &PickupManager::Add},
    {"Remove", &PickupManager::Remove},
    {"GetIterator", &PickupManager::GetIterator},
    {"CollectCash", &PickupManager::CollectCash},
    {nullptr, nullptr},
};

const Vorn::Lunar<PickupIterator>::MethodEntry PickupIterator::methods[] = {
    {"GetNext", &PickupIterator::GetNext},
    {nullptr, nullptr},
};

// Without a valid Lua state nothing is registered and the manager still works for native callers.
void PickupManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    // The classes are registered before the manager becomes visible, since its methods hand out
    // Pickup and PickupIterator objects.
    Vorn::Lunar<Pickup>::Register(lua);
    Vorn::Lunar<PickupIterator>::Register(lua);
    Vorn::Lunar<PickupManager>::Register(lua);
    // Pushed as native-owned, so Lua's garbage collection does not delete the manager. SetGlobal
    // then names the pushed object.
    Vorn::Lunar<PickupManager>::Push(lua->state, this, Vorn::Lunar<PickupManager>::kNativeOwned);
    lua->SetGlobal(className);

    // The position in this array is the value scripts get, so the order must follow PickupType:
    // "Pickup::CombatShotgun" stands at 7. A type added to the enum needs its name here too, or
    // its entry would be null.
    static const char* const kNames[PickupTypeCount] = {
        "Pickup::ElectricityGun", "Pickup::Flamer", "Pickup::Minigun", "Pickup::PlasmaGun", "Pickup::Railgun",
        "Pickup::RocketLauncher", "Pickup::Shotgun", "Pickup::CombatShotgun", "Pickup::SMG", "Pickup::Ripper",
        "Pickup::Spiral", "Pickup::Health", "Pickup::WeaponBoost", "Pickup::Cash", "Pickup::MagicOrb",
    };
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "PickupType");
    for (int type = 0; type < PickupTypeCount; ++type)
        Vorn::Lua::EnumAdd(text, kNames[type], type);
    lua->EnumEnd(text);
}

// Add(x, y, type, lifetime): the new pickup. A type outside the table is the script's error.
int PickupManager::Add(lua_State* L) {
    const float x = static_cast<float>(luaL_checknumber(L, 1));
    const float y = static_cast<float>(luaL_checknumber(L, 2));
    const int type = KrellixAI::KindFromNumber(luaL_checknumber(L, 3));
    const float lifetime = static_cast<float>(luaL_checknumber(L, 4));
    // Checked before AddPickup, so the script gets an error naming argument 3 instead of a console
    // line. luaL_argerror does not return.
    if (!IsPickupType(type))
        return luaL_argerror(L, 3, "no such pickup type");
    // No value cell is passed, so cash added by a script is worth 10, or 20 with DoubleCash.
    Vorn::Lunar<Pickup>::Push(L, AddPickup(x, y, type, lifetime, nullptr));
    return 1;
}

// Anything that is not a live pickup of this manager changes nothing.
int PickupManager::Remove(lua_State* L) {
    if (Pickup* pickup = Vorn::Lunar<Pickup>::Check(L, 1))
        RemovePickup(pickup);
    return 0;
}

int PickupManager::GetIterator(lua_State* L) {
    // Lua owns the iterator and frees it when collected; the pickups it yields still belong to the
    // manager's list.
    Vorn::Lunar<PickupIterator>::Push(L, new PickupIterator(&pickups), Vorn::Lunar<PickupIterator>::kLuaOwned);
    return 1;
}

int PickupManager::CollectCash(lua_State*) {
    CollectAllCash();
    return 0;
}

int PickupIterator::GetNext(lua_State* L) {
    Pickup* pickup = cursor.Next();
    // No result reads as nil in the script, which ends its loop.
    if (!pickup)
        return 0;
    Vorn::Lunar<Pickup>::Push(L, pickup);
    return 1;
}

} // namespace KrellixAI
