/*
 * Holds, as constant data, the rules by which a kill advances a mission.
 * EntityManager::ArmMissions looks up each row's mission and sets the flag at the same index;
 * CountKillMissions then tests the armed rows against each credited kill, raises the registry
 * counter under the row's key and accomplishes the mission when the count reaches the target. A
 * new row needs no new code if an existing condition fits it, but the size here, the one in the
 * header and the manager's kKillMissions must agree.
 */
#include "game/entity/KillMissions.h"

#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

// Rows are independent: a type 2 monster killed by kind 2, with every row armed and neither boost
// nor shock, counts in nine of them, five Always rows, two for the kind and two for the type. The
// 100 and 500 rows of a weapon have separate keys and count side by side. The last field matters
// only to KillingKind and KilledType, where 0 is a real kind, as in the Smg rows. Types do not
// follow the key suffixes: T2 carries 4 and T3 carries 3. Rows missing from the declared size
// would be zero-filled, with a null key.
const KillMission kKillMissionTable[46] = {
    {24, RegistryKeys::kMissionKillVengeance.path, 100, KillMission::WeaponBoost, 0},
    {18, RegistryKeys::kMissionKill100.path, 100, KillMission::Always, 0},
    {19, RegistryKeys::kMissionKill300.path, 300, KillMission::Always, 0},
    // By the killing shot type, in the weapon order of the missions.
    {27, RegistryKeys::kMissionKill100Shotgun.path, 100, KillMission::KillingKind, 2},
    {29, RegistryKeys::kMissionKill100Railgun.path, 100, KillMission::KillingKind, 8},
    {31, RegistryKeys::kMissionKill100Combat.path, 100, KillMission::KillingKind, 1},
    {33, RegistryKeys::kMissionKill100Ripper.path, 100, KillMission::KillingKind, 9},
    {35, RegistryKeys::kMissionKill100Shocker.path, 100, KillMission::KillingKind, 7},
    {37, RegistryKeys::kMissionKill100Rl.path, 100, KillMission::KillingKind, 5},
    {39, RegistryKeys::kMissionKill100Plasma.path, 100, KillMission::KillingKind, 4},
    {41, RegistryKeys::kMissionKill100Chaingun.path, 100, KillMission::KillingKind, 3},
    {43, RegistryKeys::kMissionKill100Smg.path, 100, KillMission::KillingKind, 0},
    {45, RegistryKeys::kMissionKill100Flamer.path, 100, KillMission::KillingKind, 6},
    {47, RegistryKeys::kMissionKill100Spiral.path, 100, KillMission::KillingKind, 10},
    {28, RegistryKeys::kMissionKill500Shotgun.path, 500, KillMission::KillingKind, 2},
    {30, RegistryKeys::kMissionKill500Railgun.path, 500, KillMission::KillingKind, 8},
    {32, RegistryKeys::kMissionKill500Combat.path, 500, KillMission::KillingKind, 1},
    {34, RegistryKeys::kMissionKill500Ripper.path, 500, KillMission::KillingKind, 9},
    {36, RegistryKeys::kMissionKill500Shocker.path, 500, KillMission::KillingKind, 7},
    {38, RegistryKeys::kMissionKill500Rl.path, 500, KillMission::KillingKind, 5},
    {40, RegistryKeys::kMissionKill500Plasma.path, 500, KillMission::KillingKind, 4},
    {42, RegistryKeys::kMissionKill500Chaingun.path, 500, KillMission::KillingKind, 3},
    {44, RegistryKeys::kMissionKill500Smg.path, 500, KillMission::KillingKind, 0},
    {46, RegistryKeys::kMissionKill500Flamer.path, 500, KillMission::KillingKind, 6},
    {48, RegistryKeys::kMissionKill500Spiral.path, 500, KillMission::KillingKind, 10},
    {90, RegistryKeys::kMissionKill5Grenade.path, 5, KillMission::KillingKind, 12},
    {91, RegistryKeys::kMissionKill50Grenade.path, 50, KillMission::KillingKind, 12},
    {97, RegistryKeys::kMissionKill50Mines.path, 50, KillMission::KillingKind, 13},
    // By the killed type (squeezer and fish targets are 50 and 200 whatever the key names say).
    {52, RegistryKeys::kMissionKill100T1.path, 100, KillMission::KilledType, 2},
    {53, RegistryKeys::kMissionKill100T2.path, 100, KillMission::KilledType, 4},
    {54, RegistryKeys::kMissionKill100T3.path, 100, KillMission::KilledType, 3},
    {55, RegistryKeys::kMissionKill100R1.path, 50, KillMission::KilledType, 5},
    {56, RegistryKeys::kMissionKill100R2.path, 50, KillMission::KilledType, 6},
    {57, RegistryKeys::kMissionKill100F1.path, 50, KillMission::KilledType, 7},
    {58, RegistryKeys::kMissionKill100F2.path, 50, KillMission::KilledType, 8},
    {59, RegistryKeys::kMissionKill500T1.path, 500, KillMission::KilledType, 2},
    {60, RegistryKeys::kMissionKill500T2.path, 500, KillMission::KilledType, 4},
    {61, RegistryKeys::kMissionKill500T3.path, 500, KillMission::KilledType, 3},
    {62, RegistryKeys::kMissionKill500R1.path, 200, KillMission::KilledType, 5},
    {63, RegistryKeys::kMissionKill500R2.path, 200, KillMission::KilledType, 6},
    {64, RegistryKeys::kMissionKill500F1.path, 200, KillMission::KilledType, 7},
    {65, RegistryKeys::kMissionKill500F2.path, 200, KillMission::KilledType, 8},
    // The run's no-hit streaks (reset when a monster bites the player).
    {73, RegistryKeys::kMissionKill10NoHit.path, 10, KillMission::Always, 0},
    {74, RegistryKeys::kMissionKill20NoHit.path, 20, KillMission::Always, 0},
    {75, RegistryKeys::kMissionKill30NoHit.path, 30, KillMission::Always, 0},
    {25, RegistryKeys::kMissionSqueezer.path, 50, KillMission::Shocked, 0},
};

} // namespace KrellixAI
