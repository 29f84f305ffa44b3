#pragma once
// Stats: the numbers of one level run. A new one is made at every level load and handed to the game manager,
// which keeps it for the level; nothing of it is saved.
//
// Kills score points times the rounded multiplier and extend the kill chain (0.5 s between kills); orbs raise the
// multiplier by one whole step, and between orbs it decays by an amount that grows with the time since the last
// orb and with the number of entities alive. Experience passes thresholds that the level script adds (the list
// always starts at 0 and ends at the sentinel 1000000000); each one passed is a level and a pending perk pick.
//
// The level it is handed to hands itself in (SetPlayedIn): the perks' and the railgun chain's script calls and the
// perks that change the level go there, and the level's missions arm the railgun multikill then; without a level
// only the numbers and flags change.
//
// Made on the gameplay job's loader thread; everything else on the main thread.

#include "engine/base/RefCounter.h"
#include "game/progression/Perks.h"
#include "game/progression/StatsLevel.h"

#include <vector>

namespace KrellixAI {

class Stats : public Vorn::RefCounter {
public:
    static constexpr int kThresholdSentinel = 1000000000;
    static constexpr float kChainSeconds = 0.5f;
    static constexpr int kRailgunMission = 23;   // Gauss5Multikill
    static constexpr int kRailgunChain = 4;      // the chain counter must pass it

    Stats();

    // Once per frame with the frame time after slow motion and the entity list's length (the player included).
    void Update(float dt, int entityCount);
    // A monster's points at the rounded multiplier; a kill of the chain.
    void AddPoints(int points);
    void AddXp(int experience);
    // The part of the current level still to go: 1 just after a level-up, towards 0 near the next threshold.
    float GetLevelProgress() const;
    // An orb collected.
    void IncreaseMultiplier();
    // A perk chosen in the in-game menu; values outside the table are refused with a console line.
    void ApplyPerk(int perk);
    // The level script's NextPerkLevel: a threshold before the sentinel.
    void AddThreshold(int experience);

    // The multiplier decay per second for that many entities.
    static float DecayRate(int entityCount);
    // The integer part of multiplier + 0.5.
    int GetRoundedMultiplier() const;
    bool HasPerk(int perk) const { return perk >= 0 && perk < PerkCount && perks[perk]; }
    const std::vector<int>& GetThresholds() const { return thresholds; }
    // The player's hit points as the script sets them through the game manager; the player entity takes them
    // when it is built, and they are the most the player can have (below them the player is hurt and a health
    // kit helps).
    void SetPlayerHP(float hp) { playerHitPoints = maxHitPoints = hp; }
    float GetPlayerHP() const { return playerHitPoints; }
    float GetScore() const { return float(score); }

    int experience = 0;
    int level = 1;
    int pendingPerkPicks = 0;
    int score = 0;
    float multiplier = 1.0f;
    float multiplierDecay = 0.0f;
    int chainCounter = 1;
    float chainTimer = 0.0f;
    int bestMultiplier = 1;
    int kills = 0;
    float maxHitPoints = 1.0f;
    float playerHitPoints = 0.0f;
    bool railgunMissionArmed = false;

    // The level these numbers are of (null: none); it outlives its time here. A level arms the railgun multikill
    // when its missions have it active (null leaves the flag as it is).
    void SetPlayedIn(StatsLevel* handedIn);
    StatsLevel* GetPlayedIn() const { return playedIn; }

private:
    bool perks[PerkCount] = {};
    StatsLevel* playedIn = nullptr;
    std::vector<int> thresholds{0, kThresholdSentinel};
};

} // namespace KrellixAI
