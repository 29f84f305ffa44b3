#pragma once
// ShopItem: the 32 items whose stock the shop counts, by the values of the script table "ShopItem", with the
// name scripts use and the display name of analytics texts. Constant data; any thread.

namespace KrellixAI {

enum ShopItem {
    Ripper, Pistol, Railgun, Electricity, Flamer, RocketLauncher, CombatShotgun, Shotgun, Chaingun, Spiral,
    Cash, Nuke, Grenade, SpeedBonus, DamageBonus, HealthBonus, HealthKit,
    RipperAmmo, PistolAmmo, RailgunAmmo, ElectricityAmmo, FlamerAmmo, RocketAmmo, CombatAmmo, ShotgunAmmo,
    ChaingunAmmo, World2, World3, Mine, Shield, DoubleCash, World4,
    ShopItemCount
};

namespace ShopItems {

inline bool IsValid(int item) { return item >= 0 && item < ShopItemCount; }
// Null for an invalid item.
const char* ScriptName(int item);
const char* DisplayName(int item);

} // namespace ShopItems

} // namespace KrellixAI
