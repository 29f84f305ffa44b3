#pragma once
// The fifteen kinds of pickup: weapons 0 to 10 (the weapon group), health, weapon boost and cash (the item group)
// and the magic orb. Scripts read them from the table "PickupType". Any thread (constants).

namespace KrellixAI {

struct PickupKinds {
    enum PickupType : int {
        ElectricityGun = 0,
        Flamer = 1,
        Minigun = 2,
        PlasmaGun = 3,
        Railgun = 4,
        RocketLauncher = 5,
        Shotgun = 6,
        CombatShotgun = 7,
        SMG = 8,
        Ripper = 9,
        Spiral = 10,
        Health = 11,
        WeaponBoost = 12,
        Cash = 13,
        MagicOrb = 14,
        PickupTypeCount = 15,
    };

    static bool IsPickupType(int type) { return type >= 0 && type < PickupTypeCount; }
    // Weapons use the weapon glow and animations; health, boosts, cash and orbs the item ones.
    static bool IsWeapon(int type) { return type <= Spiral; }
};

} // namespace KrellixAI
