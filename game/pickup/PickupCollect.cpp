// What collecting a pickup does: the effect of each type, the weapon boost, cash gathered at once, the floating
// amount, and the mission counters.
#include "game/pickup/PickupManager.h"

#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundTable.h"
#include "game/world/AnimSurfWrap.h"
#include "game/audio/VibraController.h"
#include "game/entity/EffectBoost.h"
#include "game/entity/EffectCash.h"
#include "game/entity/Entity.h"
#include "game/particle/ParticleSystem.h"
#include "game/particle/TextParticle.h"
#include "game/progression/CashBalance.h"
#include "game/progression/Mission.h"
#include "game/script/ScriptCatalogue.h"
#include "game/progression/Stats.h"
#include "game/settings/Settings.h"
#include "game/store/Shop.h"
#include "game/store/ShopItem.h"

#include <climits>

namespace KrellixAI {

namespace {

// Counters of cash collected are held at the ends of the int range rather than wrapped.
void AddToRegistry(const KrellixAI::IntKey& counter, int amount) {
    // Without a registry nothing is read or stored, so the counter simply does not move.
    if (!Vorn::g_registry)
        return;
    // Added in 64 bits so the range can be tested before narrowing: 2147483600 plus 100 gives
    // 2147483700, which is stored as 2147483647.
    long long sum = static_cast<long long>(KrellixAI::Settings::Get(counter)) + amount;
    KrellixAI::Settings::Set(counter, sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : static_cast<int>(sum)));
}

} // namespace

void PickupManager::PlaySound(int id) const {
    if (AudioManager* audio = services->audio)
        audio->PlaySound(id);
}

void PickupManager::AddCash(int amount) const {
    if (KrellixAI::Shop* shop = services->shop)
        shop->AddCash(amount);
}

// The flag gates everything, and finishing clears it, so a mission is accomplished at most once
// per manager. The finishing step is not written back: with target 3 the registry goes 1, 2 and
// stays at 2 when the third pickup arrives.
void PickupManager::CountMission(MissionSlot slot, const KrellixAI::IntKey& counter, int step, int target) {
    if (!missionFlags[slot])
        return;
    // A big amount must not wrap.
    const long long reached = static_cast<long long>(KrellixAI::Settings::Get(counter)) + step;
    // Below target, which is an int, the sum fits an int again, so the cast loses nothing for the
    // positive steps used here.
    if (reached < target) {
        KrellixAI::Settings::Set(counter, static_cast<int>(reached));
        return;
    }
    if (KrellixAI::Mission* missions = services->missions)
        missions->Accomplish(kMissionTypes[slot]);
    // Cleared even when there is no mission service, which ends the counting either way.
    missionFlags[slot] = false;
}

// A null cell means 10, while a cell holding 0 stays 0. The doubling runs in 64 bits, so a large
// cell cannot overflow before Clamp brings it back to an int.
int PickupManager::CashAmount(const Pickup* pickup) const {
    const long long amount = pickup->value ? *pickup->value : 10;
    const KrellixAI::Shop* shop = services->shop;
    const bool doubled = shop && shop->GetItemCount(KrellixAI::DoubleCash) >= 1;
    return KrellixAI::CashBalance::Clamp(doubled ? 2 * amount : amount);
}

void PickupManager::FloatAmount(float x, float y, int amount) {
    ParticleSystem* particles = level ? level->GetParticles() : nullptr;
    if (!textFunctor || !particles)
        return;
    particles->AddParticle(textFunctor->MakeAmount(x, y, amount));
}

// Returns true when the pickup is used up. The update's walk negates this, because its callback
// returns false to drop an entry.
bool PickupManager::Collect(Pickup* pickup) {
    // Only the update collects, and only with a level and its player.
    KrellixAI::Entity* player = level->GetPlayer();
    // Copied before any effect runs, so a script that moves the pickup with SetPos does not move
    // the collect animation.
    const Vector<float> at(pickup->x, pickup->y);
    switch (pickup->type) {
    case MagicOrb:
        if (KrellixAI::Stats* stats = level->GetStats())
            stats->IncreaseMultiplier();
        PlaySound(SFX_ORB);
        level->OnOrbCollected();
        CountMission(Collect1000Orbs, RegistryKeys::kMissionOrb1000, 1, 1000);
        // Only counted while the chain mission is open; Update judges the count and resets it when
        // its five seconds are over.
        if (missionFlags[Collect20Orbs5Sec])
            ++orbChainCount;
        return true;   // an orb goes without animation or vibration
    case WeaponBoost:
        ApplyWeaponBoost();
        level->ShowTutorial2();
        break;
    case Cash: {
        // Worked out once, so the shop, the floating text, the mission and the level's money all
        // get the same figure.
        const int amount = CashAmount(pickup);
        AddCash(amount);
        player->AddEffect(new KrellixAI::EffectCash(player, cashEffect.Get(), KrellixAI::Renderable::s_gameScale));
        PlaySound(SFX_CASH);
        level->ShowTutorial3();
        FloatAmount(player->x, player->y, amount);
        // This mission counts pickups, the next one counts money: four pickups of 250 add 4 here
        // but reach the 1000 there.
        CountMission(CollectMonsterCash, RegistryKeys::kMissionMonsterCash, 1, 10);
        CountMission(Collect1000Cash, RegistryKeys::kMissionCollect1000Cash, amount, 1000);
        AddToRegistry(RegistryKeys::kLevelMoney, amount);
        break;
    }
    case Health: {
        KrellixAI::Stats* stats = level->GetStats();
        // With 200 full hit points, a player at about 198 or more leaves the medkit lying. Without
        // statistics there is no maximum to compare with, so it stays as well.
        if (!stats || !(player->hitPoints < 0.99f * stats->GetPlayerHP()))
            return false;   // stays until the player is hurt
        level->AddHealthEffect(healAmount);
        CountMission(Pickup50Medkits, RegistryKeys::kMissionMedkit50, 1, 50);
        CountMission(Pickup200Medkits, RegistryKeys::kMissionMedkit200, 1, 200);
        break;
    }
    // The weapons, types 0 to 10, end here. The script receives the type number as its argument;
    // without a valid Lua state only the sound and the animation remain.
    default:
        if (lua && lua->IsValid()) {
            lua_pushnumber(lua->state, pickup->type);
            KrellixAI::CallScriptFunction(lua, KrellixAI::ScriptFunction::PickupWeapon);
        }
        PlaySound(SFX_WEAPON_PICKUP);
        break;
    }
    // The type can still be read after a script callback has removed this pickup, because removal
    // during the walk only marks it.
    level->AddAnimation(IsWeapon(pickup->type) ? weaponCollect.Get() : itemCollect.Get(), at, false);
    if (VibraController* vibra = level->GetVibration())
        vibra->PlayVfx(1);
    return true;
}

void PickupManager::ApplyWeaponBoost() {
    KrellixAI::Entity* player = level ? level->GetPlayer() : nullptr;
    if (!player)
        return;
    // Started before the effect is made, since the effect needs the duration it returns.
    const float duration = level->StartWeaponBoost();
    // The script's "WeaponBoost" may have ended the player.
    player = level->GetPlayer();
    if (player)
        player->AddEffect(new KrellixAI::EffectBoost(player, boostSkull.Get(), boost.Get(), duration,
                                                     KrellixAI::Renderable::s_gameScale));
    PlaySound(SFX_QUAD);
    KrellixAI::CallScriptFunction0(lua, KrellixAI::ScriptFunction::StopReload);
    // Asked at every boost, not taken at level start.
    if (KrellixAI::Mission* missions = services->missions; missions && missions->IsTypeActive(14))
        missions->Accomplish(14);
    CountMission(CollectVengeance3, RegistryKeys::kMissionVengeance3, 1, 3);
    CountMission(CollectVengeance10, RegistryKeys::kMissionVengeance10, 1, 10);
}

// Pays out like contact collection but advances no missions and starts no cash effect on the
// player. The text floats at each item rather than at the player.
void PickupManager::CollectAllCash() {
    bool any = false;
    pickups.Walk([&](Pickup* pickup) {
        if (pickup->type != Cash)
            return true;
        const int amount = CashAmount(pickup);
        AddCash(amount);
        FloatAmount(pickup->x, pickup->y, amount);
        if (level)
            level->AddAnimation(itemCollect.Get(), Vector<float>(pickup->x, pickup->y), false);
        AddToRegistry(RegistryKeys::kLevelMoney, amount);
        // Remembered so that the sound plays once after the walk, however many items were taken,
        // and not at all if there were none.
        any = true;
        return false;
    });
    if (any)
        PlaySound(SFX_CASH);
}

} // namespace KrellixAI
