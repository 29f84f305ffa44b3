// The game manager's item and effect services: the item buttons (grenade, mine, health kit, shield), the health
// and weapon-boost pickups, the shooting hound's aim, the ricochet-sound pacing, the tutorial pages and the
// calls into the gameplay script they share.
#include "game/level/GameManager.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/audio/AudioManager.h"
#include "game/services/Shell.h"
#include "game/audio/SoundTable.h"
#include "game/world/TimeController.h"
#include "game/audio/VibraController.h"
#include "game/effects/EffectPictures.h"
#include "game/entity/EffectHealth.h"
#include "game/entity/EffectShield.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"
#include "game/store/ShopItem.h"

#include <algorithm>
#include <cstdio>

namespace KrellixAI {

using KrellixAI::Entity;

namespace {

constexpr float kMedkitHeal = 0.3f;   // of the maximum hit points, for a kit used from the shop

// A missing shop counts as an empty one. This only looks at the count and takes nothing from it,
// so it can be asked before an action that may still not happen.
bool InStock(const Services& services, int item) {
    return services.shop && services.shop->GetItemCount(item) != 0;
}

} // namespace

// A function that takes arguments finds them on the Lua stack, so the caller pushes them in order
// directly before this call, as StartWeaponBoost and HoundShot do.
bool GameManager::CallScript(KrellixAI::ScriptFunction function) {
    return KrellixAI::CallScriptFunction0(state.lua.Get(), function);
}

// The stock is only tested here, not reduced, unlike in UseMedkit, which spends its kit through
// the shop.
void GameManager::FireGrenade() {
    if (InStock(*state.services, KrellixAI::Grenade) && HasScript())
        CallScript(KrellixAI::ScriptFunction::FireGrenade);
}

void GameManager::PlaceMine() {
    if (InStock(*state.services, KrellixAI::Mine) && HasScript())
        CallScript(KrellixAI::ScriptFunction::PlaceMine);
}

// Reads the player without a test, so both callers check it first. The cap comes from the
// statistics when there are any, else from the player's own maximum. The cast gives null when the
// picture is missing or not animated, and that null is passed on.
void GameManager::AttachHealthEffect(float fraction) {
    auto* animation = dynamic_cast<Vorn::AnimatedSurface*>(state.effectPictures[EffectPicture::HealthAnimation].Get());
    float cap = state.stats ? state.stats->GetPlayerHP() : state.player->maxHitPoints;
    state.player->AddEffect(new KrellixAI::EffectHealth(
        state.player, animation, state.effectPictures[EffectPicture::HealthGlow].Get(),
        &state.effectPictures[EffectPicture::HealthParticle1], KrellixAI::Renderable::s_gameScale, cap, fraction));
    if (AudioManager* audio = state.services->audio)
        audio->PlaySound(SFX_HEALTH);
}

// The full-health test comes before the shop is asked, so that no kit is spent on a player who
// cannot gain from it. It is an exact comparison: 99.9 of 100 hit points still uses a kit.
void GameManager::UseMedkit() {
    if (!state.player || !state.stats || state.player->hitPoints == state.stats->GetPlayerHP())
        return;
    KrellixAI::Shop* shop = state.services->shop;
    if (!shop || !shop->UseItem(KrellixAI::HealthKit, false))
        return;
    AttachHealthEffect(kMedkitHeal);
}

// Unlike UseMedkit this needs neither shop nor statistics and does not test for full health.
void GameManager::AddHealthEffect(float amount) {
    if (state.player)
        AttachHealthEffect(amount);
}

// The shieldActive flag is not cleared when the timer runs out, so it also blocks a second shield
// in the same level.
void GameManager::ActivateShield() {
    if (!InStock(*state.services, KrellixAI::Shield) || state.shieldActive)
        return;
    state.shieldActive = true;
    // Without a registry this stays 0 and picks the first duration. A stored 7 is read as 3, a
    // stored -2 as 0.
    int level = 0;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(RegistryKeys::kShieldUpgrade.path, &level);
    // A damaged or edited save must not index past the four durations.
    state.shieldTimer = state.shieldDurations[std::clamp(level, 0, 3)];
    if (Vorn::SmartPtr<KrellixAI::EffectShield> shield = state.shieldEffect.Lock())
        shield->SetActive(true);
}

// The timer is set, not added to: a second boost with 3 s left starts again at the full duration.
// The script hears true here and false from the frame update once the timer runs out.
float GameManager::StartWeaponBoost() {
    state.weaponBoostTimer = state.weaponBoostDuration;
    if (HasScript()) {
        lua_pushboolean(state.lua->state, 1);
        CallScript(KrellixAI::ScriptFunction::WeaponBoost);
    }
    return state.weaponBoostDuration;
}

void GameManager::HoundShot() {
    if (!state.player)
        return;
    Vector<float> p(state.player->x, state.player->y);
    float speed = state.entityManager ? state.entityManager->GetTypeData(Entity::Player).speed : 0.0f;
    float r1 = float(Vorn::g_rng.GetFloat());
    Vector<float> q = p + state.player->movementDirection * (speed * 100.0f) * r1;
    q.x = float(double(q.x) + 20.0 * Vorn::g_rng.GetFloat() - 10.0);
    q.y = float(double(q.y) + 20.0 * Vorn::g_rng.GetFloat() - 10.0);
    if (state.targetParticleFunctor && state.particleSystem)
        state.particleSystem->AddParticle(state.targetParticleFunctor->Create(q.x, q.y, 0, 0));
    if (HasScript()) {
        lua_pushnumber(state.lua->state, q.x);
        lua_pushnumber(state.lua->state, q.y);
        CallScript(KrellixAI::ScriptFunction::HoundShot);
    }
}

// A yes also starts the next pause, so ask only when the sound will really be played. A draw of
// 0.5 gives a pause of 0.125 s.
bool GameManager::CanPlayRicochetSound() {
    if (state.ricochetSoundTimer > 0)
        return false;
    state.ricochetSoundTimer = 0.10f + 0.05f * float(Vorn::g_rng.GetFloat());
    return true;
}

void GameManager::SaveGame() {
    if (KrellixAI::Shell* app = state.services->shell)
        app->Save();
}

void GameManager::ShowTutorial2() {
    guide.ShowPageOnce(2);
}

void GameManager::ShowTutorial3() {
    guide.ShowPageOnce(3);
}

} // namespace KrellixAI
