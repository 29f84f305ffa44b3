// Shot processing and hit resolution, run by the gameplay script once per fixed step: every shot moves in
// substeps, stops at walls and hits the entities of the steering grid around it; the bites of the monsters next
// to the player; blood under running explosions; the damage factor of a damage kind on an entity type.
#include "game/level/ShotResolver.h"

#include "game/level/LevelEffects.h"
#include "game/level/LevelState.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/audio/AudioManager.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/Map.h"
#include "game/core/SaturatingCount.h"
#include "game/audio/SoundTable.h"
#include "game/audio/VibraController.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/entity/SegmentTable.h"
#include "game/math/UnitOrZero.h"
#include "game/effects/EffectPictures.h"
#include "game/effects/ExplosionManager.h"
#include "game/obstacle/Obstacle.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleFunctor.h"
#include "game/particle/ParticleSystem.h"
#include "game/progression/LevelMissions.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/progression/Perks.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/Mine.h"
#include "game/shot/RipperShot.h"
#include "game/shot/Shot.h"
#include "game/shot/ShotManager.h"
#include "game/core/ShotType.h"
#include "game/shot/SpiralShot.h"
#include "game/services/Services.h"

#include <cmath>

namespace KrellixAI {

using KrellixAI::Entity;
using KrellixAI::SegmentTable;
using KrellixAI::Shot;
using KrellixAI::ShotType;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHighGrenade = 32.0f;       // a grenade this high flies over walls and monsters
constexpr float kHomingReachSquared = 8192.0f;
constexpr float kHomingTurn = 0.4f;
constexpr int kMissionRipperBounce = 76;
constexpr int kRipperKillsForMission = 50;
constexpr int kMaxMissionBounces = 3;

float Draw() {
    return float(Vorn::g_rng.GetFloat());
}

void PlayAt(AudioManager* audio, int sound, const Vector<float>& at) {
    if (audio)
        audio->PlaySoundAt(sound, at);
}

} // namespace

ShotResolver::ShotResolver(LevelState& level, Hooks& hooks) : level(level), hooks(hooks) {}

ShotResolver::~ShotResolver() = default;

void ShotResolver::SetSpiralSparkle(ParticleFunctor* sparkle) {
    spiralSparkle = sparkle;
}

float ShotResolver::GetDamageFactor(int kind, int entityType) const {
    const Vorn::SmartPtr<Stats>& stats = level.stats;
    if (entityType != Entity::Player)
        return 1.0f;
    if (kind == ShotType::Saw)
        return stats && stats->HasPerk(KrellixAI::ToughSkin) ? 0.1f : 0.5f;
    if (kind == ShotType::FishGlop)
        return 4.0f;
    return 1.0f;
}

void ShotResolver::ProcessShots(float hitRadius) {
    if (!level.shotManager)
        return;
    const int margin = int(50.0f * KrellixAI::Renderable::s_gameScale);
    // Scripts that hits and explosions call may remove entities: they stay in memory until the pass is over.
    auto walk = [&] {
        const std::vector<Shot*>& shots = level.shotManager->GetShots();   // may grow while the walk runs
        for (std::size_t index = 0; index < shots.size();) {
            Shot* shot = shots[index];
            if (shot->IsRemoved() || ProcessShot(shot, hitRadius * hitRadius, margin))
                ++index;
            else
                index = level.shotManager->RemoveShot(index);
        }
    };
    // Hits and blasts change velocities and hit points but move no entity, so the blasts of the pass may read the
    // grid's cells in place of the whole list whenever it is exact (worked out once for the pass).
    level.segmentTable.HoldStill([&] {
        if (level.entityManager)
            level.entityManager->HoldRemovals(walk);
        else
            walk();
    });
    level.shotManager->Sweep();
}

bool ShotResolver::ProcessShot(Shot* shot, float hitRadiusSquared, int margin) {
    const Vector<float> start = shot->GetPosition();
    const int kind = shot->kind;
    const bool highGrenade =
        kind == ShotType::Grenade && static_cast<KrellixAI::GrenadeShot*>(shot)->height >= kHighGrenade;

    if (kind != ShotType::Mine && kind != ShotType::HoundShot && !highGrenade && level.obstacleManager &&
        !HitsWall(shot, start))
        return false;

    const int substeps = shot->substeps;
    if (substeps > 0) {
        const float step = shot->speed / float(substeps);
        for (int i = 0; i < substeps; ++i) {
            shot->SetPosition(shot->GetPosition() + shot->direction * step);
            shot->life -= 1;
            if (shot->life <= 0 || OutsidePlayingArea(shot->GetPosition(), margin))
                return false;
            if (kind == ShotType::Spiral) {
                static_cast<KrellixAI::SpiralShot*>(shot)->UpdateSpiral((1.0f / 60.0f) / float(substeps));
                if (spiralSparkle && level.particleSystem)
                    level.particleSystem->AddParticle(spiralSparkle->Create(
                        shot->x, shot->y - 5.0f * KrellixAI::Renderable::s_gameScale, 0, 0));
            }
            bool testsEntities = kind != ShotType::HoundShot && !highGrenade &&
                                 (kind != ShotType::Mine ||
                                  static_cast<KrellixAI::Mine*>(shot)->state == KrellixAI::Mine::Armed);
            if (testsEntities && HitEntities(shot, hitRadiusSquared) == Contact::Remove)
                return false;
        }
    }

    if (kind != ShotType::Plasma && kind != ShotType::Flamer && kind != ShotType::Spiral &&
        kind != ShotType::Grenade && kind != ShotType::Mine && kind != ShotType::HoundShot)
        level.shotManager->AddShotTrail(kind, start, shot->GetPosition(), shot->boosted);
    return true;
}

bool ShotResolver::OutsidePlayingArea(const Vector<float>& p, int margin) const {
    if (!level.map)
        return false;
    return p.x < float(-margin) || p.y < float(-margin) || p.x > float(level.map->mapWidth + margin) ||
           p.y > float(level.map->mapHeight + margin);
}

bool ShotResolver::HitsWall(Shot* shot, const Vector<float>& start) {
    ObstacleManager::TraceResult trace = level.obstacleManager->RayTrace(start, shot->direction, shot->speed, false);
    for (auto* side : trace->hits) {
        Obstacle* obstacle = Obstacle::FromCollision(side);
        if (obstacle->IsGround())
            continue;
        AddShotImpact(shot, false);
        switch (shot->kind) {
        case ShotType::Bullet:
        case ShotType::CombatShell:
        case ShotType::Shell:
        case ShotType::Minigun:
        case ShotType::Railgun:
            if (level.ricochetSoundTimer <= 0) {
                level.ricochetSoundTimer = 0.1f + 0.05f * Draw();
                PlayAt(level.services->audio, SFX_RICOCHET1 + int(Vorn::g_rng.GetInt() & 3u), shot->GetPosition());
            }
            break;
        case ShotType::FishGlop:
            if (level.ricochetSoundTimer <= 0) {
                level.ricochetSoundTimer = 0.1f + 0.05f * Draw();
                PlayAt(level.services->audio, SFX_PLASMA, shot->GetPosition());
            }
            break;
        case ShotType::Saw:
            if (static_cast<KrellixAI::RipperShot*>(shot)->OnHit(obstacle))
                continue;   // bounced off: the next wall on the path decides
            break;
        default:
            break;
        }
        return false;
    }
    return true;
}

ShotResolver::Contact ShotResolver::HitEntities(Shot* shot, float hitRadiusSquared) {
    const int kind = shot->kind;
    const Vector<float> at = shot->GetPosition();
    const int column = SegmentTable::CellOf(at.x), row = SegmentTable::CellOf(at.y);
    Entity* homingTarget = nullptr;
    float best = kHomingReachSquared;
    Entity* owner = shot->GetOwner();
    for (int c = column - 1; c <= column + 1; ++c) {
        for (int r = row - 1; r <= row + 1; ++r) {
            for (Entity* e = level.segmentTable.Head(c, r); e; e = e->nextInGridCell) {
                if (e->IsRemoved() || (e == owner && kind != ShotType::Mine))
                    continue;
                float dx = e->x - at.x, dy = e->y - at.y;
                float s = dx * dx + dy * dy;
                if (s >= hitRadiusSquared) {
                    if (kind == ShotType::Rocket && s < best) {
                        best = s;
                        homingTarget = e;
                    }
                    continue;
                }
                if (e->IgnoresShot(*shot))
                    continue;
                if (kind == ShotType::Mine) {
                    static_cast<KrellixAI::Mine*>(shot)->Trigger();
                    return Contact::Stop;
                }
                Contact contact = HitEntity(shot, e);
                if (contact != Contact::Continue)
                    return contact;
            }
        }
    }
    if (homingTarget) {
        Vector<float> toward = UnitOrZero(Vector<float>(homingTarget->x - at.x, homingTarget->y - at.y));
        shot->direction = UnitOrZero(shot->direction + toward * kHomingTurn);
    }
    return Contact::Continue;
}

ShotResolver::Contact ShotResolver::HitEntity(Shot* shot, Entity* e) {
    const int kind = shot->kind;
    if (!(level.summaryPending && e == level.player))
        e->Hit(kind, shot->damage);
    shot->SetLastHit(e);
    if (!e->IsStatic()) {
        e->flags &= uint8_t(~RigidBody::RESTING);
        e->velocity += shot->direction * (shot->push * e->inverseMass);
    }
    if (MonsterKinds::ShrugsOff(e, kind)) {
        AddShotImpact(shot, false);
    } else {
        LevelEffects::RecordSplats(level, Vector<float>(e->x, e->y), 1);
        AddShotImpact(shot, true);
    }
    switch (kind) {
    case ShotType::Saw: {
        auto* saw = static_cast<KrellixAI::RipperShot*>(shot);
        bool goesOn = saw->Bounce(e);
        if (level.missions.ripperBounce &&
            KrellixAI::RipperShot::kBounces - saw->bouncesLeft <= kMaxMissionBounces && e->hitPoints < 0)
            CountRipperKill();
        return goesOn ? Contact::Stop : Contact::Remove;
    }
    case ShotType::FishGlop:
        return e == level.player ? Contact::Remove : Contact::Stop;
    case ShotType::Railgun:
        shot->hitCount = KrellixAI::SaturatingAdd(shot->hitCount, 1);
        return Contact::Continue;
    default:
        return Contact::Remove;
    }
}

void ShotResolver::CountRipperKill() {
    if (!Vorn::g_registry)
        return;
    int kills = 0;
    Vorn::g_registry->TryGetInt(RegistryKeys::kMissionRipper.path, &kills);
    kills = KrellixAI::SaturatingAdd(kills, 1);
    if (kills >= kRipperKillsForMission) {
        level.missions.ripperBounce = false;
        if (Mission* missions = level.services->missions)
            missions->Accomplish(kMissionRipperBounce);
    } else {
        Vorn::g_registry->SetInt(RegistryKeys::kMissionRipper.path, kills);
    }
}

void ShotResolver::AddBloodPairs(const Shot* shot, float scaleBase, float scaleSpan, bool jitter) {
    const Vector<float> at = shot->GetPosition();
    const Vector<float>& d = shot->direction;
    for (int pair = 0; pair < (level.slaughter ? 2 : 1); ++pair) {
        Vector<float> j;
        if (jitter) {
            j.x = 8.0f * Draw() - 4.0f;
            j.y = 8.0f * Draw() - 4.0f;
        }
        Vorn::Surface* first = level.effectPictures[EffectPicture::Blood1 + int(Vorn::g_rng.GetInt() & 3u)].Get();
        float a = scaleBase + scaleSpan * Draw();
        Vorn::Surface* second = level.effectPictures[EffectPicture::Blood1 + int(Vorn::g_rng.GetInt() & 3u)].Get();
        float b = scaleBase + scaleSpan * Draw();
        LevelEffects::RecordAnimation(level, first, at + j, d * a, false);
        LevelEffects::RecordAnimation(level, second, at + d * 15.0f + j, d * -b, true);
    }
}

void ShotResolver::AddShotImpact(Shot* shot, bool bleeding) {
    const Vector<float> at = shot->GetPosition();
    switch (shot->kind) {
    case ShotType::Plasma:
    case ShotType::Spiral: {
        float theta = kTwoPi * Draw();
        bool plasma = shot->kind == ShotType::Plasma;
        const int impact = plasma ? EffectPicture::PlasmaImpact : EffectPicture::ElectricImpact;
        LevelEffects::RecordAnimation(level, level.effectPictures[impact].Get(), at,
                                      Vector<float>(std::cos(theta), std::sin(theta)), plasma);
        return;
    }
    case ShotType::Rocket:
        if (level.explosionManager)
            level.explosionManager->AddExplosion(at, level.rocketExplosion, false, ShotType::Rocket);
        LevelEffects::RecordExplosionMark(level, at);
        return;
    case ShotType::FishGlop:
        LevelEffects::RecordAnimation(level, level.effectPictures[EffectPicture::GlopImpact].Get(), at,
                                      shot->direction, true);
        if (bleeding) {
            Vorn::Surface* blood = level.effectPictures[EffectPicture::Blood1 + int(Vorn::g_rng.GetInt() & 3u)].Get();
            LevelEffects::RecordAnimation(level, blood, at, shot->direction * (1.5f + 0.75f * Draw()), false);
        }
        return;
    case ShotType::Grenade:
        static_cast<KrellixAI::GrenadeShot*>(shot)->Explode();
        return;
    default:
        break;
    }
    if (bleeding) {
        if (shot->kind == ShotType::Railgun)
            AddBloodPairs(shot, 1.5f, 0.75f, false);
        else
            AddBloodPairs(shot, 1.0f, 0.5f, true);
        return;
    }
    Vorn::Surface* spark = level.effectPictures[EffectPicture::Spark1 + int(Vorn::g_rng.GetInt() & 1u)].Get();
    LevelEffects::RecordAnimation(level, spark, at, shot->direction, true);
}

void ShotResolver::ProcessExplosions() {
    if (!level.explosionManager || !level.entityManager)
        return;
    // Nothing moves while the blood is laid, so the entities are bucketed once, by the first blast, and each blast
    // reads only the cells it reaches; the splats come in the order of a scan of the whole list, blast by blast.
    bool bucketed = false;
    level.explosionManager->ForEachBlast([&](const Vector<float>& centre, float radius) {
        if (!bucketed) {
            blastReach.Clear();
            level.entityManager->Walk([&](const Entity* e) { blastReach.Add(e); });
            blastReach.Seal();
            bucketed = true;
        }
        blastReach.ForEachInCircle(centre, radius,
                                   [&](const Vector<float>& at) { LevelEffects::RecordSplats(level, at, 1); });
    });
}

void ShotResolver::MonstersEatPlayer(float radius) {
    if (level.summaryPending || !level.player || !level.entityManager)
        return;
    Entity* bitten = level.player;
    const Vector<float> at(bitten->x, bitten->y);
    const int column = SegmentTable::CellOf(at.x), row = SegmentTable::CellOf(at.y);
    level.segmentTable.Unlink(bitten);
    const float reachSquared = 8.0f * radius * radius;
    // What a bite calls may remove entities: they stay in memory until the chains have been walked.
    level.entityManager->HoldRemovals([&] {
        for (int c = column - 1; c <= column + 1; ++c) {
            for (int r = row - 1; r <= row + 1; ++r) {
                for (Entity* e = level.segmentTable.Head(c, r); e; e = e->nextInGridCell) {
                    // The player may still sit in another chain when it moved after the grid was built.
                    if (e == bitten || e->IsRemoved() || e->stateMachine.GetCurrentName() == "SqueezerShocked")
                        continue;
                    float dx = e->x - at.x, dy = e->y - at.y;
                    if (dx * dx + dy * dy >= reachSquared)
                        continue;
                    Bite(bitten, e);
                }
            }
        }
    });
}

void ShotResolver::Bite(Entity* bitten, const Entity* monster) {
    const Vector<float> from(monster->x, monster->y);
    level.entityManager->playerHeld = true;
    if (level.shieldTimer == 0) {
        float damage = level.entityManager->GetTypeData(monster->type).ramDamage;
        bitten->hitPoints -= damage;
        hooks.AddDamageFlash(damage);
    }
    if (level.biteSoundTimer <= 0) {
        if (level.shieldTimer > 0) {
            PlayAt(level.services->audio, SFX_SHIELD_HIT1 + int(Vorn::g_rng.GetInt() & 1u), from);
        } else {
            LevelEffects::RecordSplats(level, Vector<float>(bitten->x, bitten->y), 1);
            PlayAt(level.services->audio, SFX_PLAYER_HIT1 + int(Vorn::g_rng.GetInt() % 7u), from);
        }
        if (VibraController* vibra = level.services->vibration)
            vibra->PlayVfx(2);
        level.biteSoundTimer = 0.3f + 0.15f * Draw();
        hooks.ShowTutorial2();
    }
    if (Vorn::g_registry) {
        const bool armed[3] = {level.missions.kill10NoHit, level.missions.kill20NoHit, level.missions.kill30NoHit};
        const char* const counters[3] = {RegistryKeys::kMissionKill10NoHit.path,
                                         RegistryKeys::kMissionKill20NoHit.path,
                                         RegistryKeys::kMissionKill30NoHit.path};
        for (int i = 0; i < 3; ++i)
            if (armed[i])
                Vorn::g_registry->SetInt(counters[i], 0);
    }
}

} // namespace KrellixAI
