#pragma once
// The fifteen kinds of projectile. The same numbers are a shot's kind, the damage kind of its hits and the
// source kind of explosions; scripts read them from the table "ShotType". A plain table, kept in core so that
// every folder that names a kind (effects, entity) can include it.

namespace KrellixAI {

// Values as ShotType::Mine (the class names of several kinds are the same words).
struct ShotType {
    enum : int {
        Bullet = 0,
        CombatShell = 1,
        Shell = 2,
        Minigun = 3,
        Plasma = 4,
        Rocket = 5,
        Flamer = 6,
        Electricity = 7,
        Railgun = 8,
        Saw = 9,
        Spiral = 10,
        FishGlop = 11,
        Grenade = 12,
        Mine = 13,
        HoundShot = 14,
    };
};

constexpr int kShotTypeCount = 15;

inline bool IsShotType(int kind) { return kind >= 0 && kind < kShotTypeCount; }

} // namespace KrellixAI
