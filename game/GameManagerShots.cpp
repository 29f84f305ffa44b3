// Shot processing and hit resolution, run by the gameplay script once per fixed step: every shot moves in
// substeps, stops at walls and hits the entities of the steering grid around it; the bites of the monsters next
// to the player; blood under running explosions; the damage factor of a damage kind on an entity type.
#include "game/GameManager.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "game/AudioManager.h"
#include "game/Map.h"
#include "game/SaturatingCount.h"
#include "game/SoundTable.h"
#include "game/VibraController.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/Obstacle.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/progression/Mission.h"
#include "game/progression/Perks.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/Mine.h"
#include "game/shot/RipperShot.h"
#include "game/shot/Shot.h"
#include "game/shot/ShotManager.h"
#include "game/shot/ShotType.h"
#include "game/shot/SpiralShot.h"

#include <cmath>

using KrellixAI::Entity;
using KrellixAI::SegmentTable;
using KrellixAI::Shot;
using KrellixAI::ShotType;

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHighGrenade = 32.0f;       // a grenade this high flies over walls and monsters
// A squared distance: a rocket ignores targets farther than about 90.5 units, the root of 8192.
constexpr float kHomingReachSquared = 8192.0f;
constexpr float kHomingTurn = 0.4f;
constexpr int kMissionRipperBounce = 76;
constexpr int kRipperKillsForMission = 50;
constexpr int kMaxMissionBounces = 3;

// Picture slots of the impact animations.
constexpr int kSpark = 4;         // and 5
constexpr int kBlood = 6;         // to 9
constexpr int kPlasmaImpact = 10;
constexpr int kGlopImpact = 11;
constexpr int kSpiralImpact = 12;

float Draw() {
    return float(Vorn::g_rng.GetFloat());
}

bool IsCharging(const Entity* entity) {
    return entity->behavior == 6 || entity->behavior == 7;
}

// The zero case matters for shot directions: dividing by a zero length would put NaN into the
// direction and from there into the position.
Vector<float> UnitOrZero(const Vector<float>& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? v * (1.0f / length) : Vector<float>();
}

void PlayAt(int sound, const Vector<float>& at) {
    if (AudioManager::s_instance)
        AudioManager::s_instance->PlaySoundAt(sound, at);
}

// What the entity contact of one substep decided for the shot.
enum class Contact { Continue, Stop, Remove };

} // namespace

// Only the player's damage is scaled. Of a base damage of 10, a saw leaves 5, or 1 with the
// ToughSkin perk, and fish glop makes 40. Without a stats record the perk counts as absent.
float GameManager::GetDamageFactor(int kind, int entityType) {
    if (entityType != Entity::Player)
        return 1.0f;
    if (kind == ShotType::Saw)
        return stats && stats->HasPerk(KrellixAI::ToughSkin) ? 0.1f : 0.5f;
    if (kind == ShotType::FishGlop)
        return 4.0f;
    return 1.0f;
}

void GameManager::ProcessShots(float hitRadius) {
    if (!shotManager)
        return;
    const int margin = int(50.0f * KrellixAI::Renderable::s_gameScale);
    // Scripts that hits and explosions call may remove entities: they stay in memory until the pass is over.
    auto walk = [&] {
        // The size is read again on every turn, so shots added during the walk are processed in
        // the same pass. An index stays valid when the vector reallocates; an iterator would not.
        const std::vector<Shot*>& shots = shotManager->GetShots();   // may grow while the walk runs
        for (std::size_t index = 0; index < shots.size();) {
            Shot* shot = shots[index];
            // Shots already marked removed are stepped over and left to the Sweep below. When
            // ProcessShot returns false, RemoveShot supplies the index to go on with, so it must
            // not be incremented as well.
            if (shot->IsRemoved() || ProcessShot(shot, hitRadius * hitRadius, margin))
                ++index;
            else
                index = shotManager->RemoveShot(index);
        }
    };
    if (entityManager)
        entityManager->HoldRemovals(walk);
    else
        walk();
    shotManager->Sweep();
}

// Moves one shot by its speed for this pass and returns false when the caller must remove it.
// Walls are tested first, over the whole path, then entities after each substep, so a shot stopped
// by a wall hits no entity in that pass.
bool GameManager::ProcessShot(Shot* shot, float hitRadiusSquared, int margin) {
    const Vector<float> start = shot->GetPosition();
    const int kind = shot->kind;
    // The kind is checked before the cast, which is valid for grenades only. The height is read
    // once and holds for all substeps of this pass.
    const bool highGrenade =
        kind == ShotType::Grenade && static_cast<KrellixAI::GrenadeShot*>(shot)->height >= kHighGrenade;

    // HitsWall returns true when the shot may fly on. It runs before the shot has moved, so a wall
    // impact is placed at the start of the step.
    if (kind != ShotType::Mine && kind != ShotType::HoundShot && !highGrenade && obstacleManager &&
        !HitsWall(shot, start))
        return false;

    const int substeps = shot->substeps;
    if (substeps > 0) {
        // The substeps share the distance: speed 24 in 3 substeps moves 8 at a time, which keeps a
        // fast shot from jumping over an entity between two tests.
        const float step = shot->speed / float(substeps);
        for (int i = 0; i < substeps; ++i) {
            shot->SetPosition(shot->GetPosition() + shot->direction * step);
            // Life counts substeps, not passes: a shot with life 30 and 3 substeps ends in its
            // tenth pass.
            shot->life -= 1;
            if (shot->life <= 0 || OutsidePlayingArea(shot->GetPosition(), margin))
                return false;
            if (kind == ShotType::Spiral) {
                // The spiral advances by 1/60 in total per pass, however many substeps divide it.
                static_cast<KrellixAI::SpiralShot*>(shot)->UpdateSpiral((1.0f / 60.0f) / float(substeps));
                if (spiralParticleFunctor && particleSystem)
                    particleSystem->AddParticle(spiralParticleFunctor->Create(
                        shot->x, shot->y - 5.0f * KrellixAI::Renderable::s_gameScale, 0, 0));
            }
            // A mine looks for entities only while armed, and its state is read anew for each
            // substep.
            bool testsEntities = kind != ShotType::HoundShot && !highGrenade &&
                                 (kind != ShotType::Mine ||
                                  static_cast<KrellixAI::Mine*>(shot)->state == KrellixAI::Mine::Armed);
            // Only Remove ends the shot. Stop merely ended the entity search of this substep, so
            // the next substep still runs.
            if (testsEntities && HitEntities(shot, hitRadiusSquared) == int(Contact::Remove))
                return false;
        }
    }

    // One trail segment covers the whole pass. A shot that ended above has already returned and
    // adds none.
    if (kind != ShotType::Plasma && kind != ShotType::Flamer && kind != ShotType::Spiral &&
        kind != ShotType::Grenade && kind != ShotType::Mine && kind != ShotType::HoundShot)
        shotManager->AddShotTrail(kind, start, shot->GetPosition(), shot->boosted);
    return true;
}

// The limits themselves still count as inside: with a margin of 50 and a map 1000 wide, x may run
// from -50 to 1050. Without a map nothing is outside.
bool GameManager::OutsidePlayingArea(const Vector<float>& p, int margin) const {
    if (!map)
        return false;
    return p.x < float(-margin) || p.y < float(-margin) || p.x > float(map->mapWidth + margin) ||
           p.y > float(map->mapHeight + margin);
}

// Returns false when a wall ends the shot, true when the path is free, holds only ground obstacles
// or every wall on it was bounced off. The caller must have checked obstacleManager.
bool GameManager::HitsWall(Shot* shot, const Vector<float>& start) {
    ObstacleManager::TraceResult trace = obstacleManager->RayTrace(start, shot->direction, shot->speed, false);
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
            // One timer serves all shots, glop included, so a burst into a wall starts a single
            // sound instead of one per shot.
            if (ricochetSoundTimer <= 0) {
                ricochetSoundTimer = 0.1f + 0.05f * Draw();
                PlayAt(SFX_RICOCHET1 + int(Vorn::g_rng.GetInt() & 3u), shot->GetPosition());
            }
            break;
        case ShotType::FishGlop:
            if (ricochetSoundTimer <= 0) {
                ricochetSoundTimer = 0.1f + 0.05f * Draw();
                PlayAt(SFX_PLASMA, shot->GetPosition());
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

// Searches the shot's grid cell and its eight neighbours, so a hit radius larger than a cell would
// miss entities. The result is a Contact passed as int, because that enum is local to this source
// file.
int GameManager::HitEntities(Shot* shot, float hitRadiusSquared) {
    const int kind = shot->kind;
    const Vector<float> at = shot->GetPosition();
    const int column = SegmentTable::CellOf(at.x), row = SegmentTable::CellOf(at.y);
    Entity* homingTarget = nullptr;
    float best = kHomingReachSquared;
    Entity* owner = shot->GetOwner();
    for (int c = column - 1; c <= column + 1; ++c) {
        for (int r = row - 1; r <= row + 1; ++r) {
            // The link to the next entity is read after the hit. An entity removed by its own hit
            // must therefore still be in memory, which HoldRemovals in ProcessShots provides.
            for (Entity* e = segmentTable.Head(c, r); e; e = e->nextInGridCell) {
                // A shot passes its owner, but a mine is set off by its owner too.
                if (e->IsRemoved() || (e == owner && kind != ShotType::Mine))
                    continue;
                float dx = e->x - at.x, dy = e->y - at.y;
                float s = dx * dx + dy * dy;
                if (s >= hitRadiusSquared) {
                    // Rockets home on entities outside the hit radius. The bound shrinks with each
                    // closer one, so the nearest wins, and the first found wins a tie.
                    if (kind == ShotType::Rocket && s < best) {
                        best = s;
                        homingTarget = e;
                    }
                    continue;
                }
                if (e->IgnoresShot(*shot))
                    continue;
                // Touching a mine only triggers it: the contact itself does no damage, and Stop
                // keeps the mine in the list.
                if (kind == ShotType::Mine) {
                    static_cast<KrellixAI::Mine*>(shot)->Trigger();
                    return int(Contact::Stop);
                }
                Contact contact = Contact(HitEntity(shot, e));
                if (contact != Contact::Continue)
                    return int(contact);
            }
        }
    }
    if (homingTarget) {
        Vector<float> toward = UnitOrZero(Vector<float>(homingTarget->x - at.x, homingTarget->y - at.y));
        // The sum is brought back to unit length so that steering never changes the speed. From
        // (1, 0) toward a target at (0, 1) the sum (1, 0.4) becomes about (0.93, 0.37), a turn of
        // 22 degrees. A target straight behind leaves the direction as it was.
        shot->direction = UnitOrZero(shot->direction + toward * kHomingTurn);
    }
    return int(Contact::Continue);
}

int GameManager::HitEntity(Shot* shot, Entity* e) {
    const int kind = shot->kind;
    // While the summary is pending the player loses nothing through Hit, yet the push and the
    // impact pictures below still happen.
    if (!(summaryPending && e == player))
        e->Hit(kind, shot->damage);
    shot->SetLastHit(e);
    if (!e->IsStatic()) {
        e->flags &= uint8_t(~RigidBody::RESTING);
        // Lighter bodies are pushed harder: a push of 20 with an inverse mass of 0.5 adds 10 along
        // the shot's direction.
        e->velocity += shot->direction * (shot->push * e->inverseMass);
    }
    // A charging entity shows the impact without bleeding and leaves no splat, except under flames
    // and electricity.
    if (IsCharging(e) && kind != ShotType::Flamer && kind != ShotType::Electricity) {
        AddShotImpact(shot, false);
    } else {
        AddSplat(Vector<float>(e->x, e->y));
        AddShotImpact(shot, true);
    }
    switch (kind) {
    case ShotType::Saw: {
        auto* saw = static_cast<KrellixAI::RipperShot*>(shot);
        bool goesOn = saw->Bounce(e);
        // This must follow both Hit and Bounce, since it reads the hit points and bounces they
        // leave. At most three bounces may be used up: were kBounces 10, a kill with 7 left would
        // count and one with 6 left would not.
        if (missions.ripperBounce && KrellixAI::RipperShot::kBounces - saw->bouncesLeft <= kMaxMissionBounces &&
            e->hitPoints < 0)
            CountRipperKill();
        return int(goesOn ? Contact::Stop : Contact::Remove);
    }
    case ShotType::FishGlop:
        // Glop is used up on the player. On any other entity it flies on, but hits no second one
        // in this substep.
        return int(e == player ? Contact::Remove : Contact::Stop);
    case ShotType::Railgun:
        shot->hitCount = KrellixAI::SaturatingAdd(shot->hitCount, 1);
        // Continue lets the railgun go through every entity in reach, while other kinds end their
        // search at the first hit.
        return int(Contact::Continue);
    default:
        return int(Contact::Remove);
    }
}

// The count lives in the registry and so carries over between calls. A stored 48 becomes 49; a
// stored 49 reaches 50, which accomplishes the mission and clears the flag so that HitEntity stops
// counting, and nothing is written.
void GameManager::CountRipperKill() {
    if (!Vorn::g_registry)
        return;
    int kills = 0;
    Vorn::g_registry->TryGetInt("/krellix/mission/ripper", &kills);
    kills = KrellixAI::SaturatingAdd(kills, 1);
    if (kills >= kRipperKillsForMission) {
        missions.ripperBounce = false;
        if (KrellixAI::Mission::s_instance)
            KrellixAI::Mission::s_instance->Accomplish(kMissionRipperBounce);
    } else {
        Vorn::g_registry->SetInt("/krellix/mission/ripper", kills);
    }
}

// Each pair is one splash along the shot and one starting 15 units farther on and pointing back.
// Slaughter doubles the pairs. The length of each vector is drawn from scaleBase up to scaleBase +
// scaleSpan, for example 1.0 to 1.5.
void GameManager::AddBloodPairs(const Shot* shot, float scaleBase, float scaleSpan, bool jitter) {
    const Vector<float> at = shot->GetPosition();
    const Vector<float>& d = shot->direction;
    for (int pair = 0; pair < (slaughter ? 2 : 1); ++pair) {
        // Both splashes share this offset, so jitter moves the pair without changing the distance
        // between them.
        Vector<float> j;
        if (jitter) {
            j.x = 8.0f * Draw() - 4.0f;
            j.y = 8.0f * Draw() - 4.0f;
        }
        Vorn::Surface* first = effectPictures[kBlood + int(Vorn::g_rng.GetInt() & 3u)].Get();
        // Each draw has its own statement, which fixes the order of the random numbers; among
        // function arguments that order would be unspecified.
        float a = scaleBase + scaleSpan * Draw();
        Vorn::Surface* second = effectPictures[kBlood + int(Vorn::g_rng.GetInt() & 3u)].Get();
        float b = scaleBase + scaleSpan * Draw();
        AddOrientedAnimation(first, at + j, d * a, false);
        AddOrientedAnimation(second, at + d * 15.0f + j, d * -b, true);
    }
}

// More than a picture: rockets and grenades explode from here, so each hit that ends one has to
// pass through. The bleeding flag has no effect on plasma, spiral, rocket and grenade shots.
void GameManager::AddShotImpact(Shot* shot, bool bleeding) {
    const Vector<float> at = shot->GetPosition();
    switch (shot->kind) {
    case ShotType::Plasma:
    case ShotType::Spiral: {
        float theta = kTwoPi * Draw();
        bool plasma = shot->kind == ShotType::Plasma;
        // The angle is random, so the flight direction does not show in these impacts.
        AddOrientedAnimation(effectPictures[plasma ? kPlasmaImpact : kSpiralImpact].Get(), at,
                             Vector<float>(std::cos(theta), std::sin(theta)), plasma);
        return;
    }
    case ShotType::Rocket:
        if (explosionManager)
            explosionManager->AddExplosion(at, rocketExplosion, false, ShotType::Rocket);
        AddExplosionMark(at);
        return;
    case ShotType::FishGlop:
        AddOrientedAnimation(effectPictures[kGlopImpact].Get(), at, shot->direction, true);
        if (bleeding) {
            Vorn::Surface* blood = effectPictures[kBlood + int(Vorn::g_rng.GetInt() & 3u)].Get();
            AddOrientedAnimation(blood, at, shot->direction * (1.5f + 0.75f * Draw()), false);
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
    AddOrientedAnimation(effectPictures[kSpark + int(Vorn::g_rng.GetInt() & 1u)].Get(), at, shot->direction, true);
}

// Leaves blood only; no damage is dealt here. Every call splats each entity whose centre lies
// strictly inside a blast: with radius 50, one 30 and 40 units away is exactly on the edge and
// gets none.
void GameManager::ProcessExplosions() {
    if (!explosionManager || !entityManager)
        return;
    for (int index = 0; index < explosionManager->GetBlastCount(); ++index) {
        Vector<float> centre;
        float radius = 0;
        explosionManager->GetBlast(index, &centre, &radius);
        entityManager->Walk([&](Entity* e) {
            float dx = centre.x - e->x, dy = centre.y - e->y;
            if (radius * radius > dx * dx + dy * dy)
                AddSplat(Vector<float>(e->x, e->y));
        });
    }
}

void GameManager::MonstersEatPlayer(float radius) {
    if (summaryPending || !player || !entityManager)
        return;
    // The copy keeps every bite of this walk on the same entity, even if something a bite calls
    // changes the player pointer.
    Entity* bitten = player;
    const Vector<float> at(bitten->x, bitten->y);
    const int column = SegmentTable::CellOf(at.x), row = SegmentTable::CellOf(at.y);
    segmentTable.Unlink(bitten);
    // The reach is the root of 8, about 2.83 times the radius: a radius of 10 gives 800 squared,
    // or roughly 28.3 units.
    const float reachSquared = 8.0f * radius * radius;
    // What a bite calls may remove entities: they stay in memory until the chains have been walked.
    entityManager->HoldRemovals([&] {
        for (int c = column - 1; c <= column + 1; ++c) {
            for (int r = row - 1; r <= row + 1; ++r) {
                for (Entity* e = segmentTable.Head(c, r); e; e = e->nextInGridCell) {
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

// Runs once per call for every monster in reach, so the damage of several monsters adds up. The
// sound, splat, vibration and tutorial share one timer and come less often. The caller must have
// checked entityManager.
void GameManager::Bite(Entity* bitten, const Entity* monster) {
    const Vector<float> from(monster->x, monster->y);
    entityManager->playerHeld = true;
    if (shieldTimer == 0) {
        float damage = entityManager->GetTypeData(monster->type).ramDamage;
        bitten->hitPoints -= damage;
        if (hud)
            hud->damageFlash += damage;
    }
    if (biteSoundTimer <= 0) {
        if (shieldTimer > 0) {
            PlayAt(SFX_SHIELD_HIT1 + int(Vorn::g_rng.GetInt() & 1u), from);
        } else {
            AddSplat(Vector<float>(bitten->x, bitten->y));
            PlayAt(SFX_PLAYER_HIT1 + int(Vorn::g_rng.GetInt() % 7u), from);
        }
        if (VibraController* vibra = VibraController::GetInstance())
            vibra->PlayVfx(2);
        // Set by the first bite that makes a sound, so the other monsters of the same walk bite
        // silently. The new wait is between 0.3 and 0.45.
        biteSoundTimer = 0.3f + 0.15f * Draw();
        ShowTutorial2();
    }
    if (Vorn::g_registry) {
        const bool armed[3] = {missions.kill10NoHit, missions.kill20NoHit, missions.kill30NoHit};
        const char* const counters[3] = {"/internal/mission/kill10nohit", "/internal/mission/kill20nohit",
                                         "/internal/mission/kill30nohit"};
        // Any bite restarts the armed no-hit counters, whether or not the shield took it and
        // whether or not the sound timer had run out.
        for (int i = 0; i < 3; ++i)
            if (armed[i])
                Vorn::g_registry->SetInt(counters[i], 0);
    }
}
