/*
 * Flies shots by hand over a small level and records what they cause. Level::SetUp puts the
 * recorders into the game state, then adds obstacles and the shot manager. Tick passes each live
 * shot to Fly, which traces obstacles, moves the shot in substeps and lets HitEntities deal
 * damage; a false result travels back up, and Tick then removes the shot. Hits, particles and
 * effect counts pile up in plain fields that nothing here clears. FillGrid must run before the
 * grid is read, and again once entities have moved or gone.
 */
#pragma once
// A small level for the shot tests: a game manager that records the hooks shots call, its Lua state with the
// entity, obstacle and shot managers, and a plain stand-in for the game manager's shot processing that flies
// every kind over that level tick by tick.

#include "game/particle/ParticleSystem.h"
#include "game/world/RenderableManager.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/Mine.h"
#include "game/shot/RipperShot.h"
#include "game/shot/SpiralShot.h"
#include "tests/game/support/GameTestLevel.h"

#include <memory>
#include <string>
#include <vector>

namespace ShotTests {

using namespace KrellixAI;

using KrellixAI::Entity;
using KrellixAI::EntityManager;
using KrellixAI::Shot;
using KrellixAI::ShotManager;
using KrellixAI::ShotType;

using GameTests::ExplosionCall;
using GameTests::RecordingExplosions;

class RecordingParticles : public ParticleSystem {
public:
    // Takes ownership of the raw pointer, so the particles live as long as this recorder or until
    // a test clears the list.
    void AddParticle(Particle* particle) override { particles.emplace_back(particle); }
    std::vector<std::unique_ptr<Particle>> particles;
};

class RecordingGame : public GameManager {
public:
    static constexpr int kGrid = KrellixAI::Electricity::kGridCells;

    Vector<float> GetMuzzleOffset(const Vector<float>& look) override { return look * 20.0f; }
    void AddMovingAnimation(Vorn::Surface*, const Vector<float>&, const Vector<float>&, int) override { ++flashes; }
    void AddPlayerLaunchEffect() override { ++launches; }
    void AddDecal(const Vector<float>& position, Vorn::Surface*) override { decals.push_back(position); }
    void AddExplosionMark(const Vector<float>&) override { ++marks; }
    // Counted, so that the splats' own random draws do not shift the shots' sequence.
    void AddSplats(const Vector<float>&, int count) override { splats += count; }
    // Bolts have to keep to the grid themselves: an index outside 0 to kGrid - 1 is reported as a
    // test failure.
    Entity* GetGridCell(int column, int row) const override {
        EXPECT_TRUE(column >= 0 && row >= 0 && column < kGrid && row < kGrid) << column << ", " << row;
        return grid[row * kGrid + column];
    }
    // This grid keeps no packed copy: bolts read its chains even while the level holds still.
    const KrellixAI::SegmentTable* GetStillGrid() const override { return nullptr; }
    // Chains every live entity into its cell, as the game manager's segment table does.
    void FillGrid() {
        // Every head is dropped first, so no cell still leads to an entity that has moved away or
        // died since the last fill.
        std::fill(std::begin(grid), std::end(grid), nullptr);
        state.entityManager->Walk([&](Entity* e) {
            // Cells are 64 wide and shifted by 10 to make room for negative positions: x = 100
            // gives column 11, x = -100 gives 9. The division truncates towards zero, so -30 and
            // 30 both land in column 10.
            int column = int(e->x) / 64 + 10, row = int(e->y) / 64 + 10;
            // Cleared before the range test, so an entity outside the grid keeps no link from an
            // earlier fill.
            e->nextInGridCell = nullptr;
            if (column < 0 || row < 0 || column >= kGrid || row >= kGrid)
                return;
            // Each entity goes in at the head, so a chain runs in the reverse of the walk's order.
            e->nextInGridCell = grid[row * kGrid + column];
            grid[row * kGrid + column] = e;
        });
    }

    int flashes = 0;
    int launches = 0;
    int marks = 0;
    int splats = 0;
    std::vector<Vector<float>> decals;
    Entity* grid[kGrid * kGrid] = {};
};

// The entity is not owned; follow the pointer only while that entity still exists.
struct Hit {
    Entity* entity;
    int kind;
    float damage;
};

class Level : public GameTests::GameLevel<RecordingGame> {
protected:
    static constexpr float kHitRadius = 12.0f;

    Level() : GameLevel(31, Vorn::Lua::kLibString) {}

    // The shot manager stays out of the game: this level flies the shots itself.
    void SetUp() override {
        GameLevel::SetUp();
        game->state.explosionManager = &explosions;
        game->state.particleSystem = &particles;
        AddObstaclesAndShots();
    }

    Shot* Last() const { return shots->GetShots().back(); }
    Shot* Fire(int kind, Vector<float> from, Vector<float> d, float speed, int life = 100, Entity* owner = nullptr,
               float damage = 10) {
        EXPECT_TRUE(shots->AddShot(owner, from, d, speed, damage, 0, kind, life, 1, false, false));
        return Last();
    }

    // One tick of the stand-in processing, then one frame's update.
    void Tick() {
        // The list is a live reference, walked by index with its size read at each step, because
        // shots may be added or removed meanwhile.
        const std::vector<Shot*>& list = shots->GetShots();
        for (std::size_t i = 0; i < list.size();) {
            Shot* shot = list[i];
            // Shots already marked as removed are stepped over, not flown. After a shot ends, the
            // walk goes on at the index RemoveShot returns.
            i = shot->IsRemoved() ? i + 1 : (Fly(shot) ? i + 1 : shots->RemoveShot(i));
        }
        shots->Sweep();
        shots->Update(1.0f / 60.0f);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // False when the shot ends this tick.
    bool Fly(Shot* shot) {
        Vector<float> start = shot->GetPosition();
        auto* grenade = dynamic_cast<KrellixAI::GrenadeShot*>(shot);
        // Mines and hound shots are not stopped by obstacles, nor is a grenade at or above its
        // start height.
        bool traced = shot->kind != ShotType::Mine && shot->kind != ShotType::HoundShot &&
                      !(grenade && grenade->height >= KrellixAI::GrenadeShot::kStartHeight);
        if (traced && shot->speed > 0) {
            // The whole tick's path is traced before the first substep. A shot that meets a wall
            // therefore does not move, lose life or touch an entity in this tick.
            auto trace = obstacles->RayTrace(start, shot->direction, shot->speed, false);
            for (auto* side : trace->hits) {
                Obstacle* obstacle = Obstacle::FromCollision(side);
                if (obstacle->IsGround())
                    continue;
                // A saw may survive the wall: OnHit decides, and a true result ends the tick here
                // without a trail.
                if (auto* saw = dynamic_cast<KrellixAI::RipperShot*>(shot))
                    return saw->OnHit(obstacle);
                if (grenade)
                    grenade->Explode();
                return false;
            }
        }
        for (int step = 0; step < shot->substeps; ++step) {
            shot->SetPosition(shot->GetPosition() + shot->direction * (shot->speed / float(shot->substeps)));
            // Life is counted per substep, not per tick: a life of 100 with 2 substeps lasts at
            // most 50 ticks.
            if (--shot->life == 0)
                return false;
            if (auto* spiral = dynamic_cast<KrellixAI::SpiralShot*>(shot))
                spiral->UpdateSpiral(1.0f / 60.0f / float(shot->substeps));
            if (shot->kind == ShotType::HoundShot || (grenade && grenade->height >= 32))
                continue;
            if (!HitEntities(shot, grenade))
                return false;
        }
        // The comparison relies on the order of the kinds: those from Grenade upwards lay no trail
        // here. A shot that ended above lays none either.
        if (shot->kind != ShotType::Plasma && shot->kind != ShotType::Flamer && shot->kind != ShotType::Spiral &&
            shot->kind < ShotType::Grenade)
            shots->AddShotTrail(shot->kind, start, shot->GetPosition(), shot->boosted);
        return true;
    }
    bool HitEntities(Shot* shot, KrellixAI::GrenadeShot* grenade) {
        auto* mine = dynamic_cast<KrellixAI::Mine*>(shot);
        if (mine && mine->state != KrellixAI::Mine::Armed)
            return true;
        // The walk visits every entity regardless, so this flag turns the remaining visits into
        // no-ops once the shot is spent.
        bool alive = true;
        entities->Walk([&](Entity* e) {
            // Squared distances are compared: offsets 7 and 9 give 130, below 144, and hit; an
            // entity exactly 12 away is missed.
            float dx = e->x - shot->x, dy = e->y - shot->y;
            if (!alive || dx * dx + dy * dy >= kHitRadius * kHitRadius || e->IgnoresShot(*shot))
                return;
            // Owners are immune to their own shots but can set off their own mines.
            if (e == shot->GetOwner() && !mine)
                return;
            // A mine deals no damage here and records no hit; it stays alive after being
            // triggered.
            if (mine) {
                mine->Trigger();
                return;
            }
            e->Hit(shot->kind, shot->damage);
            hits.push_back(Hit{e, shot->kind, shot->damage});
            shot->SetLastHit(e);
            // A railgun shot passes through and counts its victims, a saw lives on if Bounce says
            // so, and everything else ends at its first hit.
            if (shot->kind == ShotType::Railgun)
                ++shot->hitCount;
            else if (auto* saw = dynamic_cast<KrellixAI::RipperShot*>(shot))
                alive = saw->Bounce(e);
            else if (grenade) {
                grenade->Explode();
                alive = false;
            } else
                alive = false;
        });
        return alive;
    }

    RecordingExplosions explosions;
    RecordingParticles particles;
    std::vector<Hit> hits;
};

} // namespace ShotTests
