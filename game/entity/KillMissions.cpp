#include "game/entity/KillMissions.h"

namespace KrellixAI {

const KillMission kKillMissionTable[46] = {
    {24, "/krellix/mission/killvengeance", 100, KillMission::WeaponBoost, 0},
    {18, "/krellix/mission/kill100", 100, KillMission::Always, 0},
    {19, "/krellix/mission/kill300", 300, KillMission::Always, 0},
    // By the killing shot type, in the weapon order of the missions.
    {27, "/krellix/mission/kill100shotgun", 100, KillMission::KillingKind, 2},
    {29, "/krellix/mission/kill100railgun", 100, KillMission::KillingKind, 8},
    {31, "/krellix/mission/kill100combat", 100, KillMission::KillingKind, 1},
    {33, "/krellix/mission/kill100ripper", 100, KillMission::KillingKind, 9},
    {35, "/krellix/mission/kill100shocker", 100, KillMission::KillingKind, 7},
    {37, "/krellix/mission/kill100rl", 100, KillMission::KillingKind, 5},
    {39, "/krellix/mission/kill100plasma", 100, KillMission::KillingKind, 4},
    {41, "/krellix/mission/kill100chaingun", 100, KillMission::KillingKind, 3},
    {43, "/krellix/mission/kill100smg", 100, KillMission::KillingKind, 0},
    {45, "/krellix/mission/kill100flamer", 100, KillMission::KillingKind, 6},
    {47, "/krellix/mission/kill100spiral", 100, KillMission::KillingKind, 10},
    {28, "/krellix/mission/kill500shotgun", 500, KillMission::KillingKind, 2},
    {30, "/krellix/mission/kill500railgun", 500, KillMission::KillingKind, 8},
    {32, "/krellix/mission/kill500combat", 500, KillMission::KillingKind, 1},
    {34, "/krellix/mission/kill500ripper", 500, KillMission::KillingKind, 9},
    {36, "/krellix/mission/kill500shocker", 500, KillMission::KillingKind, 7},
    {38, "/krellix/mission/kill500rl", 500, KillMission::KillingKind, 5},
    {40, "/krellix/mission/kill500plasma", 500, KillMission::KillingKind, 4},
    {42, "/krellix/mission/kill500chaingun", 500, KillMission::KillingKind, 3},
    {44, "/krellix/mission/kill500smg", 500, KillMission::KillingKind, 0},
    {46, "/krellix/mission/kill500flamer", 500, KillMission::KillingKind, 6},
    {48, "/krellix/mission/kill500spiral", 500, KillMission::KillingKind, 10},
    {90, "/krellix/mission/kill5grenade", 5, KillMission::KillingKind, 12},
    {91, "/krellix/mission/kill50grenade", 50, KillMission::KillingKind, 12},
    {97, "/krellix/mission/kill50mines", 50, KillMission::KillingKind, 13},
    // By the killed type (squeezer and fish targets are 50 and 200 whatever the key names say).
    {52, "/krellix/mission/kill100t1", 100, KillMission::KilledType, 2},
    {53, "/krellix/mission/kill100t2", 100, KillMission::KilledType, 4},
    {54, "/krellix/mission/kill100t3", 100, KillMission::KilledType, 3},
    {55, "/krellix/mission/kill100r1", 50, KillMission::KilledType, 5},
    {56, "/krellix/mission/kill100r2", 50, KillMission::KilledType, 6},
    {57, "/krellix/mission/kill100f1", 50, KillMission::KilledType, 7},
    {58, "/krellix/mission/kill100f2", 50, KillMission::KilledType, 8},
    {59, "/krellix/mission/kill500t1", 500, KillMission::KilledType, 2},
    {60, "/krellix/mission/kill500t2", 500, KillMission::KilledType, 4},
    {61, "/krellix/mission/kill500t3", 500, KillMission::KilledType, 3},
    {62, "/krellix/mission/kill500r1", 200, KillMission::KilledType, 5},
    {63, "/krellix/mission/kill500r2", 200, KillMission::KilledType, 6},
    {64, "/krellix/mission/kill500f1", 200, KillMission::KilledType, 7},
    {65, "/krellix/mission/kill500f2", 200, KillMission::KilledType, 8},
    // The run's no-hit streaks (reset when a monster bites the player).
    {73, "/internal/mission/kill10nohit", 10, KillMission::Always, 0},
    {74, "/internal/mission/kill20nohit", 20, KillMission::Always, 0},
    {75, "/internal/mission/kill30nohit", 30, KillMission::Always, 0},
    {25, "/krellix/mission/squeezer", 50, KillMission::Shocked, 0},
};

} // namespace KrellixAI
