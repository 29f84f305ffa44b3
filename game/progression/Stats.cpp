#include "game/progression/Stats.h"

#include "engine/base/Console.h"
#include "game/progression/Mission.h"
#include "game/script/ScriptCatalogue.h"
#include "game/services/Services.h"

#include <algorithm>

namespace KrellixAI {

Stats::Stats() = default;

void Stats::SetPlayedIn(StatsLevel* handedIn) {
    playedIn = handedIn;
    // The level's missions arm the railgun multikill as the numbers are handed in, before the first kill.
    if (handedIn) {
        const Mission* missionList = handedIn->GetServices().missions;
        railgunMissionArmed = missionList && missionList->IsTypeActive(kRailgunMission);
    }
}

float Stats::DecayRate(int entityCount) {
    if (entityCount <= 30)
        return 0.0006f;
    if (entityCount >= 130)
        return 0.002f;
    return 0.0006f + float(entityCount - 30) * 0.000014f;
}

int Stats::GetRoundedMultiplier() const { return int(multiplier + 0.5f); }

void Stats::Update(float dt, int entityCount) {
    multiplierDecay += DecayRate(entityCount) * dt;
    // The whole accumulated decay comes off every frame: the longer without an orb, the faster the fall.
    multiplier = std::max(1.0f, multiplier - multiplierDecay);
    if (chainTimer > 0.0f) {
        chainTimer -= dt;
        if (chainTimer <= 0.0f)
            chainCounter = 1;
    }
}

void Stats::AddPoints(int points) {
    ++chainCounter;
    chainTimer = kChainSeconds;
    score += points * GetRoundedMultiplier();
    if (railgunMissionArmed && chainCounter > kRailgunChain &&
        CallScriptForBool(playedIn ? playedIn->GetLua() : nullptr, ScriptFunction::IsRailgun)) {
        railgunMissionArmed = false;
        if (Mission* missionList = playedIn->GetServices().missions)
            missionList->Accomplish(kRailgunMission);
    }
}

void Stats::AddXp(int gained) {
    experience += gained;
    // The sentinel is never passed: the level stays inside the list.
    while (level < int(thresholds.size()) - 1 && experience > thresholds[level]) {
        ++level;
        ++pendingPerkPicks;
    }
}

float Stats::GetLevelProgress() const {
    int index = std::min(level, int(thresholds.size()) - 1);
    int span = thresholds[index] - thresholds[index - 1];
    if (span == 0)
        return 0.0f;
    return float(thresholds[index] - experience) / float(span);
}

void Stats::IncreaseMultiplier() {
    multiplierDecay = 0.0f;
    multiplier = float(GetRoundedMultiplier() + 1);
    bestMultiplier = std::max(bestMultiplier, int(multiplier));
}

void Stats::AddThreshold(int value) { thresholds.insert(thresholds.end() - 1, value); }

void Stats::ApplyPerk(int perk) {
    if (perk < 0 || perk >= PerkCount) {
        Vorn::ConsolePrint("stats: no perk %d", perk);
        return;
    }
    perks[perk] = true;
    --pendingPerkPicks;
    Vorn::Lua* script = playedIn ? playedIn->GetLua() : nullptr;
    // A perk's game-script function; an error or a missing function is no concern of the stats.
    auto call = [script](ScriptFunction function) { CallScriptFunction0(script, function); };
    switch (perk) {
    case Runner1: case Runner2: case Runner3:
        call(ScriptFunction::PerkRunner);
        break;
    case AmmoManiac1: case AmmoManiac2:
        call(ScriptFunction::PerkAmmoManiac);
        break;
    case AmmoManiac3:
        call(ScriptFunction::PerkAmmoManiac3);
        call(ScriptFunction::PerkAmmoManiac);
        break;
    case FastHands1: case FastHands2: case FastHands3:
        call(ScriptFunction::PerkFastHands);
        break;
    case ComeGetSome1: case ComeGetSome2: case ComeGetSome3:
        call(ScriptFunction::PerkComeGetSome);
        break;
    case Regeneration:
        call(ScriptFunction::PerkRegeneration);
        break;
    case Rage:
        call(ScriptFunction::PerkRage);
        break;
    case BonusItems:
        call(ScriptFunction::PerkBonusItems);
        break;
    case Endoskeleton1: case Endoskeleton2: case Endoskeleton3:
        call(ScriptFunction::PerkEndoskeleton);
        break;
    case Sniper:
        call(ScriptFunction::PerkSniper);
        break;
    default:
        break;
    }
    // Slaughter, Unstoppable, Sniper (after its script), ColdVengeance and FirstAid change the level itself;
    // ToughSkin, OrbExtender, MonsterVision and Greed are the flag alone, read where they act.
    if (playedIn)
        playedIn->SwitchOnPerk(perk);
}

} // namespace KrellixAI
