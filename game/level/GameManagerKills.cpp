// Deaths and timed animations: one-shot animations played in the world (leaving their last frame on the floor
// when asked), the deaths of monsters and of the player, launch flashes, and what the nuke does to the level.
#include "game/level/GameManager.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/audio/AudioManager.h"
#include "game/core/Direction.h"
#include "game/core/SaturatingCount.h"
#include "game/core/ShotType.h"
#include "game/effects/EffectPictures.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/progression/Mission.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"

namespace KrellixAI {

using KrellixAI::AnimSurfWrap;
using KrellixAI::Entity;

namespace {

// Id handed to Accomplish by UpdateNuke once the registry count plus the newest catch reaches 500.
constexpr int kNukeMission = 26;
constexpr int kSfxSiren = 52;
constexpr int kSfxNuke = 53;
// Damage kinds whose victims fall the way they face; the others burn up with the type's single death.
constexpr unsigned kFacingDeathKinds = 1u << ShotType::Bullet | 1u << ShotType::CombatShell | 1u << ShotType::Shell |
                                       1u << ShotType::Minigun | 1u << ShotType::Railgun | 1u << ShotType::Saw |
                                       1u << ShotType::FishGlop;

// The launch flashes' offsets from the shooter, by facing.
const float kPlayerLaunch[16][2] = {{0, -29}, {0, -29}, {0, -29}, {0, -28}, {0, -27}, {0, -26}, {0, -25}, {0, -24},
                                    {0, -25}, {0, -25}, {0, -25}, {0, -26}, {0, -27}, {0, -28}, {0, -29}, {0, -29}};
const float kEnemyLaunchSide1[8][2] = {{-6, -35}, {-1, -32}, {5, -34}, {10, -38},
                                       {7, -43},  {1, -45},  {-5, -42}, {-8, -38}};
const float kEnemyLaunchSide0[8][2] = {{6, -35}, {9, -39}, {5, -43}, {-1, -45},
                                       {-7, -43}, {-9, -39}, {-5, -34}, {1, -32}};
// Added to the offsets of all the launch tables, so an entry of {-6, -35} puts the flash at x - 6,
// y + 45 from the shooter.
const Vector<float> kLaunchLift(0, 80);
const Vector<float> kUp(0, -1);

void PlaySound(const Services& services, int id) {
    if (AudioManager* audio = services.audio)
        audio->PlaySound(id);
}

// The argument has to be on the Lua stack before the script function is called, so a missing or
// invalid Lua returns before anything is pushed. UpdateNuke calls this in pairs: true when the
// flash starts, false when it ends.
void CallPauseLevelTick(Vorn::Lua* lua, bool paused) {
    if (!lua || !lua->IsValid())
        return;
    lua_pushboolean(lua->GetState(), paused);
    KrellixAI::CallScriptFunction(lua, KrellixAI::ScriptFunction::PauseLevelTick);
}

} // namespace

void GameManager::AddMovingAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                     const Vector<float>& direction, int flags) {
    effects.AddOrientedAnimation(animation, position, direction, flags != 0);
}

void GameManager::AddImpactAnimation(const Vector<float>& position, const Vector<float>& orientation,
                                     bool bloodOnly, bool keepAsDecal) {
    // One of four from the sparks on (sparks 1 and 2, blood 1 and 2), or one of the four blood impacts.
    int first = bloodOnly ? EffectPicture::Blood1 : EffectPicture::Spark1;
    // The mask keeps the two low bits, giving 0 to 3: a draw of 6 becomes 2 and picks first + 2.
    // This relies on the sparks and bloods standing next to each other in EffectPicture.
    int index = first + int(Vorn::g_rng.GetInt() & 3u);
    effects.AddOrientedAnimation(state.effectPictures[index].Get(), position, orientation, keepAsDecal);
}

// Returns null for a type whose facts have kind 0. The random number is drawn only for types with
// a second death; the others go straight to the picture for one of eight facings.
Vorn::SmartPtr<Vorn::Surface> GameManager::GetFacingDeathAnimation(int entityType, const Vector<float>& facing) {
    const MonsterKinds::TypeFacts& facts = MonsterKinds::Of(entityType);
    if (facts.kind == 0)
        return nullptr;
    const DeathPictures& deaths = state.deathPictures[entityType];
    // A type with a second death (the tentaclers) falls that way half of the time.
    if (facts.deaths.second && Vorn::g_rng.GetFloat() < 0.5)
        return deaths.second;
    const float look[2] = {facing.x, facing.y};
    return deaths.byFacing[KrellixAI::GetDirection8(look)];
}

// Picks the death animation from the last damage kind, leaves its final frame on the floor, then
// counts the kill and tells the script. The look and position are read before Die, and the script
// runs after the count, so its handler already finds this kill included.
void GameManager::KillMonster(Entity* entity) {
    if (!entity)
        return;
    int kind = entity->lastDamageKind;
    // IsShotType is tested first because shifting by a negative or too large amount is undefined
    // in C++. Flamer, the kind the nuke hits with, has no bit in the mask and so takes the single
    // death.
    bool facing = IsShotType(kind) && ((kFacingDeathKinds >> kind) & 1u);
    Vorn::SmartPtr<Vorn::Surface> death;
    if (facing)
        death = GetFacingDeathAnimation(entity->type, entity->look);
    else
        death = GetTypeDeathAnimation(entity->type);
    AddAnimation(death.Get(), Vector<float>(entity->x, entity->y), true);
    if (state.stats)
        state.stats->kills = KrellixAI::SaturatingAdd(state.stats->kills, 1);
    entity->Die();
    CallScript(KrellixAI::ScriptFunction::MonsterKilled);
    // Auto aim lets go only if it held this very monster. Just the address is compared, so the
    // entity is not read again after Die and the script call.
    if (state.autoAimTarget.Get() == entity)
        state.autoAimTarget = nullptr;
}

// Plays the facing death whatever the last damage kind was. Unlike KillMonster it calls neither
// Die nor the script and leaves the kill count alone; it only marks the entity through deathState.
void GameManager::AddDirectionalDeath(Entity* entity) {
    if (!entity)
        return;
    AddAnimation(GetFacingDeathAnimation(entity->type, entity->look).Get(), Vector<float>(entity->x, entity->y),
                 true);
    entity->deathState = 2;
}

// The animation is not kept as a decal, since the death flash places the corpse at the same spot.
// The position is copied before Die so that both use the place where the player fell.
void GameManager::KillPlayer(Entity* entity) {
    if (!entity)
        return;
    Vector<float> position(entity->x, entity->y);
    AddAnimation(state.effectPictures[EffectPicture::PlayerDeath].Get(), position, false);
    effects.deathFlash.PlaceCorpse(position);
    entity->Die();
    // With state.player null, LaunchNuke, NukeFromTheSky, the player's launch flash and the aim
    // line all return early from here on.
    if (state.player == entity)
        state.player = nullptr;
    state.hudFeed.playerDead = true;
}

void GameManager::AddEnemyLaunchEffect(Entity* entity, int side) {
    if (!entity)
        return;
    const float look[2] = {entity->look.x, entity->look.y};
    // Side 1 takes the first table and any other value the second. For side 1, facing index 0 and
    // an entity at (100, 200), the offset gives (94, 165) and the lift moves the flash to (94,
    // 245).
    const float* offset = (side == 1 ? kEnemyLaunchSide1 : kEnemyLaunchSide0)[KrellixAI::GetDirection8(look)];
    Vector<float> at = Vector<float>(entity->x + offset[0], entity->y + offset[1]) + kLaunchLift;
    effects.AddOrientedAnimation(state.effectPictures[EffectPicture::LaunchFlash].Get(), at, kUp, false);
}

void GameManager::AddPlayerLaunchEffect() {
    if (!state.player)
        return;
    const float look[2] = {state.player->look.x, state.player->look.y};
    // The player's table has sixteen rows, so it needs GetDirection16; the eight-way index used
    // for enemies would reach only its first half.
    const float* offset = kPlayerLaunch[KrellixAI::GetDirection16(look)];
    Vector<float> at = Vector<float>(state.player->x + offset[0], state.player->y + offset[1]) + kLaunchLift;
    effects.AddOrientedAnimation(state.effectPictures[EffectPicture::LaunchFlash].Get(), at, kUp, false);
}

void GameManager::LaunchNuke() {
    // The bomb falls on the player: without one there is no target, and the nuke stays in the shop.
    if (!state.player)
        return;
    // Readiness is cleared and the item used before the bomb starts. A missing shop skips only the
    // item; the launch still goes ahead.
    state.nukeReady = false;
    if (KrellixAI::Shop* shop = state.services->shop)
        shop->UseItem(ShopItem::Nuke, false);
    effects.nuke.Launch(Vector<float>(state.player->x, state.player->y));
    PlaySound(*state.services, kSfxSiren);
    AddPlayerLaunchEffect();
}

void GameManager::UpdateNuke(float dt) {
    // Each timer stops falling once it is at or below zero, so it may rest slightly negative: 0.01
    // less a step of 0.016 stays at -0.006. Test it with > 0, not for equality with zero.
    if (state.biteSoundTimer > 0)
        state.biteSoundTimer -= dt;
    if (state.ricochetSoundTimer > 0)
        state.ricochetSoundTimer -= dt;
    switch (effects.nuke.Update(dt)) {
    case Nuke::Step::Running:
        break;
    case Nuke::Step::FlashStarted: {
        PlaySound(*state.services, kSfxNuke);
        int caught = 0;
        if (state.entityManager) {
            state.entityManager->Walk([&](Entity* entity) {
                if (entity->type == Entity::Player)
                    return;
                entity->Hit(ShotType::Flamer, 0);   // burnt: the single death, no blood
                // The hit above carries 0 damage, so the hit points are emptied here directly.
                entity->hitPoints = 0;
                ++caught;
            });
        }
        // The catch adds up over several nukes through the registry. With 480 stored, 15 more
        // writes 495; 20 more makes 500, which accomplishes the mission and writes nothing. A
        // missing entry counts as 0.
        if (state.missions.nuke && Vorn::g_registry) {
            int counted = 0;
            Vorn::g_registry->TryGetInt(RegistryKeys::kMissionNuke.path, &counted);
            int total = KrellixAI::SaturatingAdd(counted, caught);
            if (total < 500)
                Vorn::g_registry->SetInt(RegistryKeys::kMissionNuke.path, total);
            else if (KrellixAI::Mission* missionList = state.services->missions)
                missionList->Accomplish(kNukeMission);
        }
        CallPauseLevelTick(state.lua.Get(), true);
        break;
    }
    case Nuke::Step::FlashEnded:
        CallPauseLevelTick(state.lua.Get(), false);
        break;
    }
}

} // namespace KrellixAI
