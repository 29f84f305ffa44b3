/*
 * Maps an item number to the name scripts use and to the name shown in analytics texts. Both
 * lookups read one constant table indexed directly by the number, so its rows must stay in the
 * order of the item numbers.
 */
#include "game/store/ShopItem.h"

namespace KrellixAI {

namespace ShopItems {

namespace {

// The two names can differ: item 3 is "Electricity" to scripts and "Electricity gun" for display.
struct Names {
    const char* script;
    const char* display;
};

// Items 1 and 18 are "Pistol" to the scripts and "Plasma" in analytics texts.
constexpr Names kNames[ShopItemCount] = {
    {"Ripper", "Ripper"},
    {"Pistol", "Plasma"},
    {"Railgun", "Railgun"},
    {"Electricity", "Electricity gun"},
    {"Flamer", "Flamer"},
    {"RocketLauncher", "Rocket launcher"},
    {"CombatShotgun", "Combat shotgun"},
    {"Shotgun", "Shotgun"},
    {"Chaingun", "Chaingun"},
    {"Spiral", "Spiral"},
    {"Cash", "Cash"},
    {"Nuke", "Nuke"},
    {"Grenade", "Grenade"},
    {"SpeedBonus", "Speed bonus"},
    {"DamageBonus", "Damage bonus"},
    {"HealthBonus", "Health bonus"},
    {"HealthKit", "Health kit"},
    {"RipperAmmo", "Ripper ammo"},
    {"PistolAmmo", "Plasma ammo"},
    {"RailgunAmmo", "Railgun ammo"},
    {"ElectricityAmmo", "Electricity ammo"},
    {"FlamerAmmo", "Flamer ammo"},
    {"RocketAmmo", "Rocket ammo"},
    {"CombatAmmo", "Combat ammo"},
    {"ShotgunAmmo", "Shotgun ammo"},
    {"ChaingunAmmo", "Chaingun ammo"},
    {"World2", "World 2"},
    {"World3", "World 3"},
    {"Mine", "Mine"},
    {"Shield", "Shield"},
    {"DoubleCash", "Double cash"},
    {"World4", "World 4"},
};

} // namespace

const char* ScriptName(int item) { return IsValid(item) ? kNames[item].script : nullptr; }

// Returns null for an invalid number, so check before formatting the result as text; BuyItem
// validates the item before it logs.
const char* DisplayName(int item) { return IsValid(item) ? kNames[item].display : nullptr; }

} // namespace ShopItems

} // namespace KrellixAI
