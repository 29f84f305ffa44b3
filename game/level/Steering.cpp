// The steering support queries the gameplay script runs once per fixed step over every entity: the segment
// table, friend avoidance and ramming, shot avoidance, obstacle avoidance and the auto-aim target.
#include "game/level/Steering.h"

#include "game/level/LevelState.h"
#include "game/level/SteeringLanes.h"

#include "game/core/FloatToInt.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/math/UnitOrZero.h"
#include "game/obstacle/Obstacle.h"
#include "game/scene/collisions/Line2.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/shot/Shot.h"
#include "game/shot/ShotManager.h"
#include "game/core/ShotType.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI::Steering {

using KrellixAI::Entity;
using KrellixAI::SegmentTable;
using MonsterKinds::IsCharging;

namespace {

float Dot(const Vector<float>& a, const Vector<float>& b) {
    return a.x * b.x + a.y * b.y;
}

// Calls visit(entity) for each live entity in the list's order. While the grid links every entity of the list
// (none added since the fill, none taken out: Fill inserted them in that order) they are read from the grid's
// array, without stepping through the list's nodes; removals wait until the visits are over, as in a walk.
template <class Visit>
void ForEachInListOrder(LevelState& level, Visit&& visit) {
    const SegmentTable& segmentTable = level.segmentTable;
    EntityManager& entityManager = *level.entityManager;
    if (entityManager.GetEntities().Size() != segmentTable.Linked()) {
        entityManager.Walk(visit);
        return;
    }
    entityManager.HoldRemovals([&] {
        const std::vector<Entity*>& linked = segmentTable.LinkedByOrdinal();
        for (std::size_t i = 0; i < linked.size(); ++i) {
            // The next ones' first lines are fetched while this one is visited.
            if (constexpr std::size_t kAhead = 4; i + kAhead < linked.size() && linked[i + kAhead]) {
                const char* ahead = reinterpret_cast<const char*>(linked[i + kAhead]);
                for (int line = 0; line < 5; ++line)
                    __builtin_prefetch(ahead + 64 * line);
            }
            if (linked[i])
                visit(linked[i]);
        }
    });
}

} // namespace

void FillSegmentTable(LevelState& level) {
    SegmentTable& segmentTable = level.segmentTable;
    EntityManager* entityManager = level.entityManager;
    segmentTable.Clear();
    if (!entityManager)
        return;
    entityManager->Walk([&](Entity* entity) {
        entity->friendAvoidance = Vector<float>();
        entity->obstacleAvoidance = Vector<float>();
        entity->extraOffset = Vector<float>();
        segmentTable.Insert(entity);
    });
}

void CalculateAvoidanceAndRam(LevelState& level, float radius, float strength, float ramRadius, float ramStrength) {
    SegmentTable& segmentTable = level.segmentTable;
    EntityManager* entityManager = level.entityManager;
    if (!entityManager)
        return;
    float radiusSquared = radius * radius;
    float ramRadiusSquared = ramRadius * ramRadius;
    // A pair acts only closer than the larger radius. While every chained entity is still in its cell (nothing
    // in this pass moves one: a ram sets velocities and queues states), the cells of the block that the square of
    // that reach misses hold no such pair and are left out; the rest are read in the same order, so every push
    // and ram comes as from the whole block. The extra unit covers rounding of the reach's ends; a NaN radius
    // never acts, so it adds no reach, and an infinite one keeps the whole block. Settled, the chains are read
    // from their packed copy (SegmentTable::Pack), in the same order and with the same places.
    const bool settled = segmentTable.Pack();
    float reach = 0;
    for (float r : {radius, ramRadius})
        reach = std::fabs(r) > reach ? std::fabs(r) : reach;
    reach += 1.0f;
    // The larger square radius, for one test that passes over a pair beyond both: a NaN one never acts, so the
    // other decides (both NaN: nothing acts).
    const float nearSquared = std::isnan(radiusSquared)      ? ramRadiusSquared
                              : std::isnan(ramRadiusSquared) ? radiusSquared
                                                             : std::max(radiusSquared, ramRadiusSquared);
    auto look = [&](Entity* a) {
        if (a->behavior == MonsterKinds::kPlayerBehavior)
            return;
        // Leaving the grid before looking around meets every pair once, from its earlier entity: its packed copy
        // reads as nowhere from then on. Read from the copy, the chains are not looked at again in this pass, so
        // the lookers leave them after it; read from the chains, each leaves its chain here.
        segmentTable.DropPacked(a);
        if (!settled)
            segmentTable.Unlink(a);
        // Nothing a's look calls moves an entity, changes a behaviour or pushes a (a ram sets velocities and
        // queues states; a is out of the grid): its place, its charging and its own push are held in locals, and
        // the push is stored, with the same sums in the same order, when a ram is to be told or the look is over.
        const bool aCharging = IsCharging(a);
        const float ax = a->x, ay = a->y;
        Vector<float> own = a->friendAvoidance;
        // One neighbour b at distance d (a - b), squared s: pushed apart or rammed.
        auto meet = [&](Entity* b, const Vector<float>& d, float s) {
            bool charging = aCharging || IsCharging(b);
            if (radiusSquared > s && !charging) {
                if (s > 0) {   // coincident entities have no direction to part along
                    Vector<float> push = d * (strength / s);
                    own += push;
                    b->friendAvoidance -= push;
                }
            } else if (ramRadiusSquared > s && charging) {
                Vector<float> v = s > 0 ? d * (ramStrength / std::sqrt(s)) : Vector<float>();
                a->friendAvoidance = own;
                if (aCharging)
                    b->OnRammed(a, v * -1.0f);
                if (IsCharging(b))
                    a->OnRammed(b, v);
                own = a->friendAvoidance;
            }
        };
        int column = SegmentTable::CellOf(ax), row = SegmentTable::CellOf(ay);
        int left = column - 1, right = column + 1, top = row - 1, bottom = row + 1;
        if (settled) {
            left = std::max(left, SegmentTable::CellOf(ax - reach));
            right = std::min(right, SegmentTable::CellOf(ax + reach));
            top = std::max(top, SegmentTable::CellOf(ay - reach));
            bottom = std::min(bottom, SegmentTable::CellOf(ay + reach));
            // Each column of the block is one run of the copy, its cells in the order they are read one by one.
            for (int c = left; c <= right; ++c) {
                const SegmentTable::PackedRun run = segmentTable.PackedColumn(c, top, bottom);
                const SegmentTable::Packed* b = run.first;
                while (b != run.last) {
                    // Most of the block is beyond both radii (and a dropped copy is nowhere): a stretch of the
                    // run is sifted first, without a branch per pair that the crowd makes unpredictable, and
                    // only what is near is met, in the run's order, with the same distances.
                    constexpr std::ptrdiff_t kRun = 32;
                    const SegmentTable::Packed* near[kRun];
                    int nearCount = 0;
                    const SegmentTable::Packed* const stop = run.last - b > kRun ? b + kRun : run.last;
                    for (; stop - b >= 4; b += 4) {
                        const int found = SteeringLanes::NearOfFour(b, ax, ay, nearSquared);
                        for (int k = 0; k < 4; ++k) {
                            near[nearCount] = b + k;
                            nearCount += (found >> k) & 1;
                        }
                    }
                    for (; b != stop; ++b) {
                        Vector<float> d(ax - b->x, ay - b->y);
                        near[nearCount] = b;
                        nearCount += nearSquared > Dot(d, d) ? 1 : 0;
                    }
                    for (int i = 0; i < nearCount; ++i) {
                        Vector<float> d(ax - near[i]->x, ay - near[i]->y);
                        meet(near[i]->entity, d, Dot(d, d));
                    }
                }
            }
        } else {
            for (int c = left; c <= right; ++c) {
                for (int r = top; r <= bottom; ++r) {
                    for (Entity* b = segmentTable.Head(c, r); b; b = b->nextInGridCell) {
                        if (b == a)
                            continue;   // moved to another cell since the fill, so still chained
                        Vector<float> d(ax - b->x, ay - b->y);
                        float s = Dot(d, d);
                        if (!(nearSquared > s))
                            continue;
                        meet(b, d, s);
                    }
                }
            }
        }
        a->friendAvoidance = own;
    };
    // Nothing a look calls adds or removes an entity.
    ForEachInListOrder(level, look);
    // Every looker leaves the chains, as it would have before looking; which goes first changes no chain.
    if (settled) {
        ForEachInListOrder(level, [&](Entity* a) {
            if (a->behavior != MonsterKinds::kPlayerBehavior)
                segmentTable.Unlink(a);
        });
    }
}

void CalculateShotAvoidance(LevelState& level, float radius) {
    SegmentTable& segmentTable = level.segmentTable;
    EntityManager* entityManager = level.entityManager;
    ShotManager* shotManager = level.shotManager;
    if (!entityManager)
        return;
    ForEachInListOrder(level, [](Entity* entity) { entity->shotAvoidance = Vector<float>(); });
    if (!shotManager)
        return;
    // A block wider than the grid reads no more cells; a negative radius reads none.
    int n = std::clamp(KrellixAI::TruncateToInt(radius * 0.015625f), -2, SegmentTable::kCells) + 1;
    // Nothing here runs a script, adds a shot or moves an entity: settled, the chains are read from their packed
    // copy (the same entities cell by cell; each gets one push a shot, so the order within a shot is immaterial,
    // and the pushes come shot by shot as from the chains). The list is walked in place rather than copied.
    const bool settled = segmentTable.Pack();
    for (const KrellixAI::Shot* shot : shotManager->GetShots()) {
        if (shot->IsRemoved())
            continue;
        // The shot is read once: the pushes stored into the entities could otherwise alias it.
        const SteeringLanes::FireLine line{shot->x,
                                           shot->y,
                                           shot->direction.x,
                                           shot->direction.y,
                                           shot->perpendicular.x,
                                           shot->perpendicular.y,
                                           radius,
                                           shot->kind == KrellixAI::ShotType::HoundShot};
        int column = SegmentTable::CellOf(line.atX), row = SegmentTable::CellOf(line.atY);
        for (int c = column - n; c <= column + n; ++c) {
            if (settled) {
                const SegmentTable::PackedRun run = segmentTable.PackedColumn(c, row - n, row + n);
                const SegmentTable::Packed* b = run.first;
                // Four at a time, without a branch per entity; those not pushed keep their sums.
                for (; run.last - b >= 4; b += 4)
                    SteeringLanes::PushFour(b, line);
                for (; b != run.last; ++b)
                    SteeringLanes::PushOne(b->entity, b->x, b->y, line);
                continue;
            }
            for (int r = row - n; r <= row + n; ++r) {
                for (Entity* e = segmentTable.Head(c, r); e; e = e->nextInGridCell)
                    SteeringLanes::PushOne(e, e->x, e->y, line);
            }
        }
    }
}

namespace {

// The push of one obstacle on an entity: adds to its obstacle avoidance and answers the proximity, or a negative
// value when the obstacle does not push.
float ObstaclePush(const Obstacle* obstacle, const Vector<float>& p, float radius, float strength,
                   Vector<float>* avoidance) {
    if (obstacle->GetType() == Obstacle::Circle) {
        const auto* circle = static_cast<const ObstacleCircle*>(obstacle);
        float r = circle->GetRadius();
        Vector<float> d = p - circle->GetPosition();
        float s = Dot(d, d);
        // Exactly at the centre any way out will do.
        Vector<float> u = s > 0 ? d * (1.0f / std::sqrt(s)) : Vector<float>(1, 0);
        if (r * r > s) {
            *avoidance += u * strength;
            return 1.0f;
        }
        if ((radius + r) * (radius + r) > s) {
            float proximity = (radius + r - std::sqrt(s)) / radius;
            *avoidance += u * (strength * proximity);
            return proximity;
        }
        return -1.0f;
    }
    const auto* rectangle = static_cast<const ObstacleRectangle*>(obstacle);
    Vector<float> start = rectangle->GetPosition();
    Vector<float> e = rectangle->GetEdgeVector();
    Vector<float> q = rectangle->GetPerpendicularVector();
    float length = rectangle->GetEdgeLength();
    float width = rectangle->GetWidth();
    Vector<float> r = p - start;
    float a = Dot(r, e), b = Dot(r, q);
    bool along = a >= 0 && a <= Dot(e, e);
    bool across = b >= 0 && b <= Dot(q, q);
    float f = 0.1f * strength;
    // Outside one of two opposite faces at distances g1 and g2: the nearer face within the radius pushes.
    auto faces = [&](const Vector<float>& n, float g1, float g2) {
        if (g1 > 0 && radius > g1) {
            float k = radius / g1;
            *avoidance += n * (f * k);
            return k;
        }
        if (g2 > 0 && radius > g2) {
            float k = radius / g2;
            *avoidance -= n * (f * k);
            return k;
        }
        return -1.0f;
    };
    if (along && across) {
        *avoidance += UnitOrZero(r - (e + q) * 0.5f) * strength;
        return 1.0f;
    }
    if (along) {
        Vector<float> n = length > 0 ? Vector<float>(e.y, -e.x) * (1.0f / length) : Vector<float>();
        float g1 = Dot(n, r);
        return faces(n, g1, -g1 - width);
    }
    if (across) {
        Vector<float> n = UnitOrZero(Vector<float>(-q.y, q.x));
        float g1 = Dot(n, r);
        return faces(n, g1, -g1 - length);
    }
    Vector<float> corner = start + e + q;
    if (a < 0)
        corner = b > 0 ? start + q : start;
    else if (b < 0)
        corner = start + e;
    Vector<float> d = p - corner;
    float t = std::sqrt(Dot(d, d));
    if (t > 0 && radius > t) {   // exactly on the corner there is no direction to push along
        float k = radius / t;
        *avoidance += d * (f * k / t);
        return k;
    }
    return -1.0f;
}

} // namespace

void CalculateObstacles(LevelState& level, float radius, float strength) {
    EntityManager* entityManager = level.entityManager;
    ObstacleManager* obstacleManager = level.obstacleManager;
    if (!entityManager || !obstacleManager)
        return;
    entityManager->Walk([&](Entity* entity) {
        if (!MonsterKinds::SteersRoundObstacles(entity))
            return;
        Vector<float> position(entity->x, entity->y);
        ObstacleManager::CircleResult found = obstacleManager->QueryCircle(position, radius);
        entity->SetObstacleProximity(0);
        bool floater = MonsterKinds::HoversOverGround(entity->type);
        for (auto* side : found->results) {
            const Obstacle* obstacle = Obstacle::FromCollision(side);
            if (floater && obstacle->IsGround())
                continue;
            float proximity = ObstaclePush(obstacle, position, radius, strength, &entity->obstacleAvoidance);
            if (proximity >= 0)
                entity->SetObstacleProximity(proximity);
        }
    });
}

Entity* GetClosestEnemy(LevelState& level) {
    EntityRef& autoAimTarget = level.autoAimTarget;
    Entity* player = level.player;
    EntityManager* entityManager = level.entityManager;
    if (Entity* cached = autoAimTarget.Get())
        return cached;
    if (!player || !entityManager)
        return nullptr;
    Entity* closest = nullptr;
    float best = 1e9f;
    entityManager->Walk([&](Entity* entity) {
        if (entity == player)
            return;
        float dx = entity->x - player->x, dy = entity->y - player->y;
        float s = dx * dx + dy * dy;
        if (s < best) {
            best = s;
            closest = entity;
        }
    });
    autoAimTarget = closest;
    return closest;
}

namespace {

// The first intersection parameter of the line with the entity's circle; false when it misses.
bool FirstHit(const Vector<float>& origin, const Vector<float>& direction, const Entity* entity, float* t0) {
    int count = 0;
    float t[2];
    if (!Scene::Line2::IntersectCircle(origin, direction, Scene::Circle(entity->x, entity->y, Entity::AVERAGE_RADIUS),
                                       count, t))
        return false;
    *t0 = t[0];
    return true;
}

} // namespace

bool FindSegmentHitInCell(const LevelState& level, const Vector<float>& origin, const Vector<float>& direction,
                          int column, int row, float& best) {
    bool changed = false;
    for (Entity* entity = level.segmentTable.Head(column, row); entity; entity = entity->nextInGridCell) {
        float t = 0;
        if (FirstHit(origin, direction, entity, &t) && t < best) {
            best = t;
            changed = true;
        }
    }
    return changed;
}

bool SegmentHitsEntity(const Vector<float>& origin, const Vector<float>& direction, float& best,
                       const Entity* entity) {
    float t = 0;
    if (!entity || !FirstHit(origin, direction, entity, &t) || t < 0 || t >= best)
        return false;
    best = t;
    return true;
}

} // namespace KrellixAI::Steering
