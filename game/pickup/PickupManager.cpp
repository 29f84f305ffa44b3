/*
 * Keeps the map's pickups from creation to removal. The constructor loads the shared art, notes
 * which missions are active and registers the Lua side; AddPickup then fills the list. Update
 * walks that list once per frame: each item ages, an orb may be pulled closer, and whatever is in
 * reach goes to Collect, whose answer decides whether it leaves the list. Render only queues the
 * items for drawing. SetLevel has to come before Update or Render can do anything, as both reach
 * the player and the draw list through the level.
 */
#include "game/pickup/PickupManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/settings/Settings.h"
#include "game/world/RenderableManager.h"
#include "game/world/AnimSurfWrap.h"
#include "game/audio/SoundTable.h"
#include "game/entity/Entity.h"
#include "game/particle/TextParticle.h"
#include "game/progression/Mission.h"
#include "game/progression/Perks.h"
#include "game/progression/Stats.h"

#include <cmath>
#include <cstdio>

namespace KrellixAI {

// Indexed by MissionSlot, so the order must follow that enum: slot 3, Collect1000Orbs, maps to
// type 21 and slot 4, Collect20Orbs5Sec, to type 20.
const int PickupManager::kMissionTypes[MissionSlotCount] = {0, 15, 16, 21, 20, 51, 71, 72};

namespace {

// Indexed by pickup type, so the order must follow PickupType. Types 9 and 10 share the saw
// picture, and the array ends before the orb, which has none.
const char* const kPictureNames[PickupKinds::MagicOrb] = {
    "gfx/items/pickup_electricity_gun.png.pivot@linear", "gfx/items/pickup_flamer.png.pivot@linear",
    "gfx/items/pickup_minigun.png.pivot@linear",         "gfx/items/pickup_plasma.png.pivot@linear",
    "gfx/items/pickup_rail.png.pivot@linear",            "gfx/items/pickup_rocket.png.pivot@linear",
    "gfx/items/pickup_shotgun.png.pivot@linear",         "gfx/items/pickup_grenade.png.pivot@linear",
    "gfx/items/pickup_SMG.png.pivot@linear",             "gfx/items/pickup_saw.png.pivot@linear",
    "gfx/items/pickup_saw.png.pivot@linear",             "gfx/items/pickup_aid_kit.png.pivot@linear",
    "gfx/items/pickup_weapon_boost.png.pivot@linear",    "gfx/items/pickup_cash.png.pivot@linear",
};

// Null when the asset is missing or is not an animation, as the cast then fails. The local pointer
// keeps the surface alive until the returned one holds it.
Vorn::SmartPtr<Vorn::AnimatedSurface> Animation(const char* name) {
    Vorn::SmartPtr<Vorn::Surface> surface =
        Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : Vorn::SmartPtr<Vorn::Surface>();
    return dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
}

} // namespace

PickupManager::PickupManager() = default;

PickupManager::PickupManager(Vorn::Lua* luaState, const Services& handedIn) : lua(luaState), services(&handedIn) {
    LoadArt();
    textFunctor = new TextParticleFunctor();
    KrellixAI::Mission* missions = services->missions;
    // Read once, here: a mission that becomes active later is not counted by this manager.
    for (int slot = 0; slot < MissionSlotCount; ++slot)
        missionFlags[slot] = missions && missions->IsTypeActive(kMissionTypes[slot]);
    RegisterLua();
    // These two counters start at 0 with each manager, so their goals must be met within one
    // level. The other counters carry on from their stored values.
    if (missionFlags[CollectMonsterCash])
        Settings::Set(RegistryKeys::kMissionMonsterCash, 0);
    if (missionFlags[CollectVengeance3])
        Settings::Set(RegistryKeys::kMissionVengeance3, 0);
}

PickupManager::~PickupManager() = default;

void PickupManager::LoadArt() {
    art.orb = Animation("gfx/items/orb.ani");
    itemCollect = Animation("gfx/items/glow/item_collect.ani");
    weaponCollect = Animation("gfx/items/glow/weapon_collect.ani");
    itemAppear = Animation("gfx/items/glow/item_appear.ani");
    weaponAppear = Animation("gfx/items/glow/weapon_appear.ani");
    itemVanish = Animation("gfx/items/glow/item_disappear.ani");
    weaponVanish = Animation("gfx/items/glow/weapon_disappear.ani");
    cashEffect = Animation("gfx/items/fx/money.ani");
    boostSkull = Animation("gfx/items/fx/quad_skull.ani");
    boost = Animation("gfx/items/fx/quad.ani");
    // The files count from 01 to 12 and the arrays from 0 to 11, hence n - 1. The longer name has
    // 45 characters, well within the buffer.
    for (int n = 1; n <= PickupArt::kGlowFrames; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "gfx/items/glow/items_glow-%02i.png.pivot@linear", n);
        art.itemGlow[n - 1] = KrellixAI::GfxAsset::Get(name);
        std::snprintf(name, sizeof name, "gfx/items/glow/guns_glow-%02i.png.pivot@linear", n);
        art.weaponGlow[n - 1] = KrellixAI::GfxAsset::Get(name);
    }
    for (int type = 0; type < MagicOrb; ++type)
        art.pictures[type] = KrellixAI::GfxAsset::Get(kPictureNames[type]);
}

// Takes over the value cell on every path: a refusal frees it, otherwise the new pickup owns it.
// Callers must not free it after a null result.
Pickup* PickupManager::AddPickup(float x, float y, int type, float lifetime, int* value) {
    if (!IsPickupType(type)) {
        Vorn::ConsolePrint("PickupManager: no pickup type %d", type);
        Vorn::Free(value);
        return nullptr;
    }
    // A NaN coordinate makes the squared distance NaN, and since NaN >= reach is false, Update
    // would collect such an item from anywhere on the map.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Vorn::ConsolePrint("PickupManager: a pickup at (%g, %g) is not at a finite place; not added", double(x),
                           double(y));
        Vorn::Free(value);
        return nullptr;
    }
    // Orbs leave here, before the appear sound and animation are reached.
    if (type == MagicOrb)
        return pickups.Append(std::make_unique<PickupOrb>(x, y, lifetime, value, &art));
    if (AudioManager* audio = services->audio)
        audio->PlaySoundAt(SFX_PICKUP_APPEAR, Vector<float>(x, y));
    Vorn::AnimatedSurface* appear = IsWeapon(type) ? weaponAppear.Get() : itemAppear.Get();
    return pickups.Append(std::make_unique<Pickup>(x, y, type, lifetime, value, appear, &art));
}

void PickupManager::Update(float dt) {
    if (!level || !level->GetPlayer())
        return;
    art.clock += dt;
    // The window is fixed, not sliding: the timer runs from the first orb of a chain, and at 5
    // seconds both values return to 0. Twelve orbs in one window do not help the next. The count
    // is judged before the timer, so orbs taken in the previous frame still count when this frame
    // closes the window.
    if (missionFlags[Collect20Orbs5Sec] && orbChainCount != 0) {
        if (orbChainCount > 19) {
            if (KrellixAI::Mission* missions = services->missions)
                missions->Accomplish(kMissionTypes[Collect20Orbs5Sec]);
            missionFlags[Collect20Orbs5Sec] = false;
        }
        orbChainTimer += dt;
        if (orbChainTimer >= 5) {
            orbChainTimer = 0;
            orbChainCount = 0;
        }
    }
    // Advanced once per frame outside the walk, because all orbs share it; inside, it would run
    // faster with every orb lying about.
    if (art.orb)
        art.orb->Update(dt);
    KrellixAI::Stats* stats = level->GetStats();
    const bool extender = stats && stats->HasPerk(KrellixAI::OrbExtender);
    const float magnet = extender ? 95.0f : 85.0f;
    pickups.Walk([&](Pickup* pickup) {
        // Ageing comes first, so an item that expires in this frame vanishes even if the player is
        // touching it.
        if (!pickup->Update(dt)) {
            if (pickup->type != MagicOrb) {
                const Vector<float> at(pickup->x, pickup->y);
                if (AudioManager* audio = services->audio)
                    audio->PlaySoundAt(SFX_PICKUP_DISAPPEAR, at);
                level->AddAnimation(IsWeapon(pickup->type) ? weaponVanish.Get() : itemVanish.Get(), at, false);
            }
            return false;
        }
        // A callback earlier in the walk may have ended the player.
        KrellixAI::Entity* player = level->GetPlayer();
        if (!player)
            return true;
        float dx = player->x - pickup->x, dy = player->y - pickup->y;
        float distanceSquared = dx * dx + dy * dy;
        // A distance of 0 is left out because the pull divides by it.
        if (pickup->type == MagicOrb && distanceSquared < magnet * magnet && distanceSquared > 0) {
            const float distance = std::sqrt(distanceSquared);
            // The orb moves at 4.5 * (magnet - distance) units per second, faster the closer it
            // is. At distance 45 with magnet 85 that is 180; a dt of 0.02 gives a pull of 0.08 and
            // a move of 3.6 units.
            const float pull = dt * 4.5f * (magnet - distance) / distance;
            pickup->x += dx * pull;
            pickup->y += dy * pull;
            // Measured again, so an orb pulled into reach is collected in the same frame.
            dx = player->x - pickup->x;
            dy = player->y - pickup->y;
            distanceSquared = dx * dx + dy * dy;
        }
        // Squares of the reaches 10 and 30, to match the squared distance.
        const float reach = pickup->type == MagicOrb ? 100.0f : 900.0f;
        if (distanceSquared >= reach)
            return true;
        return !Collect(pickup);
    });
}

void PickupManager::Render(Vorn::Surface*, const int*) {
    RenderableManager* drawList = level ? level->GetRenderables() : nullptr;
    if (!drawList)
        return;
    pickups.ForEach([drawList](Pickup* pickup) { drawList->Add(pickup); });
}

// Compares addresses only and reads the pickup once it is found in the list, so a null or stale
// pointer just gives false. None of the pickup's effects are applied.
bool PickupManager::RemovePickup(Pickup* pickup) {
    bool live = false;
    pickups.ForEach([&](const Pickup* candidate) { live = live || candidate == pickup; });
    if (!live)
        return false;
    if (pickup->type != MagicOrb) {
        if (level)
            level->AddAnimation(IsWeapon(pickup->type) ? weaponCollect.Get() : itemCollect.Get(),
                               Vector<float>(pickup->x, pickup->y), false);
    }
    // Comes last, since the animation above still needs the pickup's type and place.
    pickups.Remove(pickup);
    return true;
}

} // namespace KrellixAI
