// The movers: the steering sum of a step becomes a turn of the look and a step along it (monsters), or a
// smoothed walk with a separate aim (the player).
#include "game/entity/EntityManager.h"

#include "engine/base/RNG.h"
#include "game/entity/EntityWorld.h"
#include "game/entity/MonsterKinds.h"
#include "game/world/Map.h"
#include "game/entity/SteeringMath.h"
#include "game/obstacle/ObstacleManager.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

constexpr float kReversal = -0.999f;
constexpr float kAligned = 0.999f;
constexpr float kHeldFactor = 0.8f;
constexpr float kRecovery = 0.01f;
constexpr int32_t kWalkFrames = 10;
constexpr int kMostWalkFramesPerStep = 10 * kWalkFrames;   // far more than any real walk takes in one step

float Cross(const Vector<float>& a, const Vector<float>& b) {
    return a.x * b.y - a.y * b.x;
}

// The pending movement joins the step unless the body rests; either way it is used up.
Vector<float> TakePending(Entity* e, const Vector<float>& step) {
    Vector<float> h = e->extraOffset + step;
    if (!e->IsResting())
        h += e->pendingMovement;
    e->pendingMovement = Vector<float>();
    return h;
}

// A charging squeezer steers without obstacle avoidance: a step that would cross an obstacle is
// dropped and the entity told of the contact.
void StopAtObstacle(const EntityWorld* world, Entity* e, Vector<float>& h) {
    ObstacleManager* obstacles = world ? world->GetObstacles() : nullptr;
    if (MonsterKinds::SteersRoundObstacles(e) || h == Vector<float>() || !obstacles)
        return;
    float length = Length(h);
    Vector<float> direction = h / length;
    ObstacleManager::TraceResult trace =
        obstacles->RayTrace(Vector<float>(e->x, e->y), direction, length, true);
    if (trace->hits.empty())
        return;
    Vector<float> contact(e->x, e->y);
    for (const Scene::RayHitList& list : trace->records) {
        if (!list.records.empty()) {
            contact = list.records.front().point;
            break;
        }
    }
    h = Vector<float>();
    e->OnObstacleHit(contact, -direction);
}

void ClampToWorld(const EntityWorld* world, Entity* e) {
    if (!world)
        return;
    const float* b = world->GetWorldBounds();
    if (e->x < b[0]) {
        e->x = b[0];
        e->OnObstacleHit(Vector<float>(e->x, e->y), Vector<float>(1, 0));
    }
    if (e->x > b[2]) {
        e->x = b[2];
        e->OnObstacleHit(Vector<float>(e->x, e->y), Vector<float>(-1, 0));
    }
    if (e->y < b[1]) {
        e->y = b[1];
        e->OnObstacleHit(Vector<float>(e->x, e->y), Vector<float>(0, 1));
    }
    if (e->y > b[3]) {
        e->y = b[3];
        e->OnObstacleHit(Vector<float>(e->x, e->y), Vector<float>(0, -1));
    }
}

} // namespace

Vector<float> TurnToward(const Vector<float>& v, const Vector<float>& u, float limit) {
    float dot = u.x * v.x + u.y * v.y;
    float cross = Cross(v, u);
    if (dot < kReversal) {
        float r = float(Vorn::g_rng.GetFloat());
        return Rotate(v, r > 0.5f ? limit : -limit);
    }
    if (dot >= kAligned)
        return v;
    Vector<float> turned = Rotate(v, cross > 0 ? limit : -limit);
    if (Cross(turned, u) * cross < 0)
        return u;
    return turned;
}

void EntityManager::Move(Entity* entity, const Vector<float>& steering, float turnRate, float speed) {
    if (entity->type == Entity::Player)
        MovePlayer(entity, steering, speed);
    else if (MonsterKinds::Of(entity->type).turningMover)
        MoveTurning(entity, steering, turnRate, speed);
    else
        MoveEnemy(entity, steering, turnRate, speed);
}

void EntityManager::MoveMonster(Entity* e, const Vector<float>& d, float turnRate, float speed, bool turning) {
    if (d == Vector<float>())
        return;
    float limit = turnRate + e->obstacleTurnAngle;
    float s = speed * (1.0f + e->wobble.Evaluate(float(e->frameIndex)));
    float len = Length(d);
    Vector<float> u = d / len;
    // The electric floater keeps facing its target while it attacks and drifts along its own direction.
    bool attacking = turning && e->stateMachine.GetCurrentName() == "ElectricAttack";
    Vector<float> heading = TurnToward(attacking ? e->movementDirection : e->look, u, limit);
    if (!turning)
        e->look = heading;
    if (e->slowDownTimer > 0)
        s *= e->slowFactor;
    Vector<float> step = len < 1.0f ? heading * (s * len) : heading * s;
    Vector<float> h = TakePending(e, step);
    StopAtObstacle(world, e, h);
    e->x += h.x;
    e->y += h.y;
    ClampToWorld(world, e);
    e->movementDirection = heading;
    if (turning && !attacking)
        e->look = Unit(heading);
}

void EntityManager::MoveEnemy(Entity* e, const Vector<float>& d, float turnRate, float speed) {
    MoveMonster(e, d, turnRate, speed, false);
}

void EntityManager::MoveTurning(Entity* e, const Vector<float>& d, float turnRate, float speed) {
    MoveMonster(e, d, turnRate, speed, true);
}

void EntityManager::MovePlayer(Entity* e, const Vector<float>& d, float speed) {
    if (playerHeld && !unstoppable)
        playerSpeedFactor = kHeldFactor;
    else
        playerSpeedFactor = std::min(playerSpeedFactor + kRecovery, 1.0f);
    float s = speed * playerSpeedFactor;
    float a = playerAcceleration * playerSpeedFactor;
    if (e->slowDownTimer > 0) {
        s *= e->slowFactor;
        a *= e->slowFactor;
    }
    float len = Length(d);
    Vector<float> desired = len == 0.0f ? Vector<float>() : (d / len) * (len < 1.0f ? s * len : s);
    Vector<float> k = desired - playerVelocity;
    float q = Length(k);
    if (a <= q)
        playerVelocity += Unit(k) * a;
    else
        playerVelocity = desired;

    walkDistance += Length(playerVelocity) * s;
    // A step that is not positive would never use the distance up; one tiny beside the distance (or a distance
    // that is not finite) would take for ever, or stop shrinking it at all: past a few cycles only the
    // remainder matters.
    for (int frames = 0; walkStep > 0 && walkStep < walkDistance; ++frames) {
        if (frames == kMostWalkFramesPerStep) {
            walkDistance = std::isfinite(walkDistance) ? std::fmod(walkDistance, walkStep) : 0.0f;
            break;
        }
        walkDistance -= walkStep;
        walkFrame = (walkFrame + 1) % kWalkFrames;
    }
    if (!std::isfinite(walkDistance))
        walkDistance = 0;

    Vector<float> h = TakePending(e, playerVelocity);
    Vector<float> next(e->x + h.x, e->y + h.y);
    if (world && world->IsBlockedByObstacle(next)) {
        e->movementDirection = Vector<float>();
    } else {
        e->x = next.x;
        e->y = next.y;
        e->movementDirection = Unit(h);
    }
    e->frameIndex = walkFrame;

    if (const Map* map = world ? world->GetMap() : nullptr) {
        constexpr float R = Entity::AVERAGE_RADIUS;
        float w = float(map->mapWidth);
        float hgt = float(map->mapHeight);
        e->x = std::max(e->x, R);
        if (e->x > w - R)
            e->x = w - R;
        e->y = std::max(e->y, R);
        if (e->y > hgt - R)
            e->y = hgt - R;
    }

    if (e->movementDirection != Vector<float>()) {
        if (aimHoldSteps-- < 0)
            e->target = e->movementDirection;
    }
    e->look = TurnToward(e->look, Unit(e->target), GetTypeData(Entity::Player).turnRate);
}

} // namespace KrellixAI
