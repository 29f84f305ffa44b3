#pragma once
// Stats: the score record of one level (points, multiplier, kills, experience). Only what the shell calls exists
// yet: points added at the current multiplier; the rest comes with the progression work. Main thread only.

#include "engine/base/RefCounter.h"

class Stats : public Vorn::RefCounter {
public:
    void AddPoints(int points) { score += float(points) * float(multiplier); }
    float GetScore() const { return score; }
    void AddXp(int amount) { xp += amount; }
    int GetXp() const { return xp; }
    // Whether the player took the perk (Perk number 0 to 26).
    bool HasPerk(int perk) const { return perk >= 0 && perk < kPerkCount && perks[perk]; }
    void SetPerk(int perk) {
        if (perk >= 0 && perk < kPerkCount)
            perks[perk] = true;
    }
    // The player's hit points as the script sets them; the player entity takes them when it is built.
    void SetPlayerHP(float hp) { playerHP = hp; }
    float GetPlayerHP() const { return playerHP; }

    static constexpr int kPerkCount = 27;

private:
    float score = 0;
    int multiplier = 1;
    int xp = 0;
    float playerHP = 0;
    bool perks[kPerkCount] = {};
};
