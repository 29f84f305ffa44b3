#pragma once
// The kill-counting missions of the reaping pass: one row per flag of EntityManager::armedKills, in order, with
// what a kill must be to count, the registry counter and its target. Main thread only (read-only table).

namespace KrellixAI {

struct KillMission {
    enum Condition {
        Always,
        WeaponBoost,    // the game manager's weapon boost runs
        KillingKind,    // the last damage kind is value
        KilledType,     // the entity type is value
        Shocked,        // the entity's current state is "SqueezerShocked"
    };
    int mission;        // MissionType
    const char* key;    // registry counter
    int target;
    Condition condition;
    int value;
};

extern const KillMission kKillMissionTable[46];

} // namespace KrellixAI
