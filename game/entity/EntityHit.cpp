// Entity::Hit, IgnoresShot, OnRammed, OnObstacleHit and SetObstacleProximity: how the rest of the game acts on
// an entity.
#include "game/entity/Entity.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/core/ShotType.h"
#include "game/progression/Mission.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/entity/EntitySound.h"
#include "game/entity/EntityWorld.h"
#include "game/services/Services.h"
#include "game/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

constexpr int kMissionPhlegm = 94;
constexpr int kPhlegmTarget = 9;   // accomplished when the stored count + 1 is above this

// The throttle is the manager's: all entities of a level share it.
bool AllowHurtSound(const Entity* entity) {
    EntityManager* manager = entity->World() ? entity->GetManager() : nullptr;
    return manager && manager->AllowHurtSound();
}

bool IsMissionActive(const Mission* missions, int missionType) {
    return missions && missions->IsTypeActive(missionType);
}

// Only once IsMissionActive said yes: the missions are there.
void CountPhlegmHit(Mission* missions) {
    if (!Vorn::g_registry)
        return;
    int count = Settings::Get(RegistryKeys::kMissionPhlegm) + 1;
    if (count > kPhlegmTarget)
        missions->Accomplish(kMissionPhlegm);
    else
        Settings::Set(RegistryKeys::kMissionPhlegm, count);
}

} // namespace

void Entity::PlayHurtSound(int firstSfx, int choices) const {
    int sfx = firstSfx + int(Vorn::g_rng.GetInt() % unsigned(choices));
    PlayEntitySound(LevelAudio(World()), sfx, Vector<float>(x, y));
}

void Entity::Hit(int kind, float amount) {
    lastDamageKind = kind;
    EntityWorld* world = World();
    if (kind == ShotType::FishGlop) {
        glopTimer = 0.5f;
        slowDownTimer = 4.0f;
        Mission* missions = world ? world->GetServices().missions : nullptr;
        if (world && world->GetPlayer() == this && IsMissionActive(missions, kMissionPhlegm))
            CountPhlegmHit(missions);
    }
    if (amount == 0)
        return;

    // A rolling squeezer shrugs off most of a shot and ricochets it.
    if (MonsterKinds::ShrugsOff(this, kind)) {
        hitPoints -= amount * (world ? world->GetRollingHitFactor() : 1.0f);
        if (AllowHurtSound(this))
            PlayHurtSound(Sfx::RICOCHET1, 3);
        return;
    }

    hitPoints -= (world ? world->GetDamageFactor(kind, type) : 1.0f) * amount;
    // The player's silent electricity hit does not ask the throttle, so it never takes another hit's sound.
    if (type == Player && kind == ShotType::Electricity)
        return;
    if (!AllowHurtSound(this))
        return;
    const MonsterKinds::SoundChoice& hurt = MonsterKinds::Of(type).hurtSound;
    PlayHurtSound(hurt.first, hurt.choices);
}

bool Entity::IgnoresShot(const Entity* shotOwner, int shotType) const {
    return shotOwner == this || (shotType == ShotType::FishGlop && glopTimer > 0);
}

void Entity::OnRammed(Entity* rammer, const Vector<float>& impulse) {
    if (!IsStatic()) {
        velocity = impulse * inverseMass;
        flags &= uint8_t(~RESTING);
    }
    if (ramCooldown > 0)
        return;
    ramCooldown = 1.0f;
    if (const char* bump = MonsterKinds::Of(type).bumpState) {
        ChangeState(bump);
        return;
    }
    EntityWorld* world = World();
    float ramDamage = 0;
    if (world && rammer)
        ramDamage = manager->GetTypeData(rammer->type).ramDamage;
    hitPoints -= ramDamage * (world ? world->GetContactDamageFactor(rammer ? rammer->type : 0, type) : 1.0f);

    // The sound follows the shared throttle; the blood shows on every damaging ram, whatever the throttle says.
    if (AllowHurtSound(this))
        PlayHurtSound(Sfx::OCTOPUS_HIT1, 2);
    if (!world)
        return;
    Vector<float> towardRammer;
    if (rammer) {
        Vector<float> d(rammer->x - x, rammer->y - y);
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 0)
            towardRammer = d / length;
    }
    float speed = 1.0f + 0.5f * float(Vorn::g_rng.GetFloat());
    world->AddImpactAnimation(Vector<float>(x, y), towardRammer * speed, true, false);
}

void Entity::OnObstacleHit(const Vector<float>&, const Vector<float>&) {
    if (const char* bump = MonsterKinds::Of(type).bumpState)
        ChangeState(bump);
}

void Entity::SetObstacleProximity(float proximity) {
    proximity = std::clamp(proximity, 0.0f, 1.0f);
    obstacleTurnAngle = proximity * float(M_PI / 4);
    if (proximity == 1.0f) {
        friendAvoidance = Vector<float>();
        shotAvoidance = Vector<float>();
        extraOffset = Vector<float>();
        pendingMovement = Vector<float>();
    }
}

} // namespace KrellixAI
