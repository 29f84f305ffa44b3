/*
 * Computes the steering terms from three sources: avoidance vectors already stored in the entity,
 * the position and movement of the player, and the level's input. The avoidance terms only scale
 * and add, and the player terms go through the entity's world. UserControl does more than steer:
 * it also writes the entity's target and the manager's aim hold, and calls the script, so running
 * it twice in a step would repeat those effects.
 */
#include "game/entity/PotentialFunctors.h"

#include "game/entity/EntityManager.h"
#include "game/entity/EntityWorld.h"
#include "game/entity/SteeringMath.h"
#include "game/script/ScriptCatalogue.h"

#include <cmath>

namespace KrellixAI {

Vector<float> AvoidMapBorders::s_mapSize(10.0f, 10.0f);
const float AvoidLineOfSight::s_coneCosine = std::cos(float(M_PI / 4));

namespace {

Entity* ThePlayer(const Entity* entity) {
    EntityWorld* world = entity->World();
    return world ? world->GetPlayer() : nullptr;
}

// Toward the player beyond near, away from it inside; nothing on top of it.
void SeekAtDistance(const Entity* entity, float nearDistance, Vector<float>& sum) {
    Entity* player = ThePlayer(entity);
    if (!player)
        return;
    Vector<float> d(player->x - entity->x, player->y - entity->y);
    float a = Length(d);
    // Dividing by a zero length would put NaN into the sum and spoil the other terms with it.
    if (a == 0.0f)
        return;
    // The pull or push has length 1 at any distance. With a near distance of 35, a player 30 away
    // repels and one at exactly 35 attracts.
    if (a < nearDistance)
        sum -= d / a;
    else
        sum += d / a;
}

// The sign points back into the map. On a size of 1000, p = 10 gives 50 * 10 / 20 = 25, p = 990
// gives -25, and p = -20, outside the map, gives 100. The low edge is tested first, so it wins
// where the margins overlap on a map narrower than 40.
float BorderPush(float p, float size) {
    constexpr float M = AvoidMapBorders::kMargin;
    constexpr float S = AvoidMapBorders::kStrength;
    if (p < M)
        return S * (M - p) / M;
    if (p > size - M)
        return S * (size - M - p) / M;
    return 0.0f;
}

void CallShot(const Entity* entity, bool fire) {
    EntityWorld* world = entity->World();
    Vorn::Lua* lua = world ? world->GetLua() : nullptr;
    if (!lua || !lua->IsValid())
        return;
    // The flag goes on the Lua stack as the argument, so it must be pushed just before the call
    // and only once the Lua state is known to be valid.
    lua_pushboolean(lua->state, fire ? 1 : 0);
    CallScriptFunction(lua, ScriptFunction::Shot);
}

} // namespace

void AvoidFriends::Compute(Entity* entity, float, Vector<float>& sum) {
    sum += entity->friendAvoidance * 0.5f;
}

void AvoidObstacles::Compute(Entity* entity, float, Vector<float>& sum) {
    sum += entity->obstacleAvoidance;
}

void SoftAvoidObstacles::Compute(Entity* entity, float, Vector<float>& sum) {
    sum += entity->obstacleAvoidance * 0.1f;
}

void AvoidShots::Compute(Entity* entity, float, Vector<float>& sum) {
    sum += entity->shotAvoidance;
}

void AvoidMapBorders::Compute(Entity* entity, float, Vector<float>& sum) {
    sum.x += BorderPush(entity->x, s_mapSize.x);
    sum.y += BorderPush(entity->y, s_mapSize.y);
}

void AvoidLineOfSight::Compute(Entity* entity, float, Vector<float>& sum) {
    if (EntityWorld* world = entity->World())
        sum += world->GetLineOfSightAvoidance(entity, s_coneCosine, kStrength);
}

void TargetPlayer::Compute(Entity* entity, float, Vector<float>& sum) {
    SeekAtDistance(entity, kNear, sum);
}

// Uses this class's own kNear of 150, so at a distance of 100 it pushes away where TargetPlayer
// still pulls.
void KeepDistanceToPlayer::Compute(Entity* entity, float, Vector<float>& sum) {
    SeekAtDistance(entity, kNear, sum);
}

// Estimates the meeting time as distance over relative speed and leads the player by that long.
// With the player 100 to the right moving (0, 3) and the entity moving (4, 0), the relative speed
// is 5, the time 20 steps and the lead (0, 60), so the pull is along (100, 60).
void InterceptPlayer::Compute(Entity* entity, float, Vector<float>& sum) {
    Entity* player = ThePlayer(entity);
    if (!player)   // the player came from the world of the entity's manager, so the manager is there
        return;
    const EntityManager& manager = *entity->GetManager();
    Vector<float> vP = player->movementDirection * manager.GetTypeData(Entity::Player).speed;
    Vector<float> d(player->x - entity->x, player->y - entity->y);
    float dist = Length(d);
    Vector<float> lead = vP;
    if (dist > 0.0f) {
        Vector<float> vr = vP - entity->movementDirection * manager.GetTypeData(entity->type).speed;
        float closing = Length(vr);
        // At equal velocities the time would be a division by zero; without a lead the entity
        // heads for where the player is now.
        lead = closing == 0.0f ? Vector<float>() : vP * (dist / closing);
    }
    sum += Unit(d + lead);
}

void TargetAim::Compute(Entity* entity, float, Vector<float>& sum) {
    // Reads target as a point in the world, whereas UserControl stores a unit direction in the
    // same field.
    sum += Unit(entity->target - Vector<float>(entity->x, entity->y));
}

void UserControl::Compute(Entity* entity, float, Vector<float>& sum) {
    const PlayerInput* input = manager ? manager->playerInput : nullptr;
    if (!input)
        return;
    Vector<float> m = input->move;
    if (input->aim != Vector<float>()) {
        // With auto-aim, any tilt of the pad fires, and the target and the hold count are left
        // alone.
        if (input->autoAim) {
            CallShot(entity, true);
        } else {
            float a = Length(input->aim);
            // Restarted on each step the pad is tilted, so the hold counts from its release.
            manager->aimHoldSteps = kAimHoldSteps;
            entity->target = input->aim / a;
            // The threshold is strict: a tilt of 0.25 turns the aim but calls the script with
            // false.
            CallShot(entity, a > kFireThreshold);
        }
    } else if (input->touchEnabled) {
        CallShot(entity, false);
    }
    // Up is negative y, and opposite keys cancel out.
    if (input->up)
        m.y -= 1.0f;
    if (input->down)
        m.y += 1.0f;
    if (input->left)
        m.x -= 1.0f;
    if (input->right)
        m.x += 1.0f;
    float length = Length(m);
    // Only longer vectors are cut, so a half-tilted pad keeps its half strength, while right and
    // down together, (1, 1), become about (0.71, 0.71) and give no extra speed on the diagonal.
    if (length > 1.0f)
        m /= length;
    sum += m;
}

} // namespace KrellixAI
