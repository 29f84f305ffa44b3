/*
 * Drives the squeezers through small states: entering one sets an animation, a behaviour mark or a
 * timer, and its Update counts down or measures distances until it names the next state. Data
 * passes between states through the entity: SetOff stores the destination in entity->target, and
 * MoveStraight measures its arrival against it. Both kinds of squeezer switch by the same state
 * names, so the classes registered under those names decide which behaviour runs.
 */
#include "game/entity/SqueezerStates.h"

#include "game/world/Map.h"
#include "game/entity/EffectStun.h"
#include "game/entity/EntitySound.h"
#include "game/entity/MonsterDraws.h"
#include "game/entity/MonsterKinds.h"
#include "game/entity/MonsterStateSupport.h"
#include "game/entity/SteeringMath.h"
#include "game/obstacle/ObstacleManager.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {
namespace SqueezerStates {

namespace {

// The distance limits are squares, compared with squared lengths so that the checks need no root.
constexpr float kReach2 = 225.0f;          // within 15
constexpr float kBiteStart2 = 900.0f;      // within 30
constexpr float kBiteKeep2 = 2500.0f;      // within 50
constexpr float kKnockBack = 200.0f;
// Shared by two states: Bump ends at this frame, and Shocked starts and restarts its loop there.
constexpr int kBounceFrames = 11;
constexpr int kStunLoopEnd = 16;
constexpr float kDegrees = float(M_PI / 180.0);

// Without a world or obstacles every way counts as clear. Callers pass a dir of length 1, so the
// ray ends at from + dir * length.
bool IsClear(const Entity* entity, const Vector<float>& from, const Vector<float>& dir, float length) {
    EntityWorld* world = entity->World();
    ObstacleManager* obstacles = world ? world->GetObstacles() : nullptr;
    if (!obstacles)
        return true;
    return obstacles->RayTrace(from, dir, length, false)->hits.empty();
}

// Inside the map (borders included) the destination stays on the map; from outside it is left alone.
Vector<float> ClampToMap(const Entity* entity, Vector<float> destination) {
    EntityWorld* world = entity->World();
    const Map* map = world ? world->GetMap() : nullptr;
    if (!map)
        return destination;
    float w = float(map->mapWidth);
    float h = float(map->mapHeight);
    if (entity->x < 0 || entity->x > w || entity->y < 0 || entity->y > h)
        return destination;
    return Vector<float>(std::clamp(destination.x, 0.0f, w), std::clamp(destination.y, 0.0f, h));
}

// The target must be stored before the switch, since MoveStraight::OnEnter does not set one.
void SetOff(Entity* entity, StateMachine* machine, const Vector<float>& destination) {
    entity->target = ClampToMap(entity, destination);
    entity->LookAt(TruncateToInt(entity->target.x), TruncateToInt(entity->target.y));
    machine->ChangeState("SqueezerMove");
}

} // namespace

// Clearing behavior takes off the charging or rolling mark that a move state left.
void Seek::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(2);
    entity->behavior = 0;
    remaining = NewWait();
}

// With the default waits and a RandShort of 16384 this is 500 + 1500 / 2 = 1250 ms.
int Seek::NewWait() const {
    return minWait + int(float(maxWait - minWait) * float(RandShort()) / 32768.0f);
}

float Seek::RollLength() const {
    return minDistance + (maxDistance - minDistance) * float(RandShort()) / 32768.0f;
}

Vector<float> Seek::PickTarget(Entity* entity) {
    if (Entity* player = LivingPlayer(entity))
        return Position(player);
    // Draws of 16384 for both give angle 0 and radius 150, a point 150 along +x from the squeezer.
    float angle = (float(RandShort()) * 360.0f / 32768.0f - 180.0f) * kDegrees;
    float radius = 100.0f + float(RandShort()) * 100.0f / 32768.0f;
    return Position(entity) + Vector<float>(std::cos(angle), std::sin(angle)) * radius;
}

// The comparison is strict, so a wait of 30 ms ends in an update of 30 ms.
void SeekIdle::Update(Entity*, StateMachine* machine, unsigned elapsedMs) {
    if (remaining > int(elapsedMs))
        remaining -= int(elapsedMs);
    else
        machine->ChangeState("SqueezerMove");
}

void SeekAndBypass::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    if (remaining > int(elapsedMs)) {
        remaining -= int(elapsedMs);
        return;
    }
    Vector<float> position = Position(entity);
    Vector<float> delta = PickTarget(entity) - position;
    float distance2 = delta.x * delta.x + delta.y * delta.y;
    // Besides skipping a pointless dash, this keeps the division below away from zero: past it,
    // distance is more than 15.
    if (distance2 <= kReach2) {
        remaining = NewWait();
        return;
    }
    float distance = std::sqrt(distance2);
    Vector<float> dir = delta / distance;
    float length = RollLength();
    Vector<float> destination;
    // The dash is L long even when the target is nearer: the squeezer rolls through and past the player.
    if (IsClear(entity, position, dir, std::min(distance, length))) {
        // The ray went only as far as the nearer of target and roll end: with the target 120 away
        // and a roll of 300, 120 were tested.
        destination = position + dir * length;
    } else if (!FindDetour(entity, position, dir, &destination)) {
        // The state is not entered again, so the wait is drawn here; otherwise the next update
        // would cast all the rays again.
        remaining = NewWait();
        return;
    }
    SetOff(entity, machine, destination);
}

// Writes *destination only when it returns true.
bool SeekAndBypass::FindDetour(const Entity* entity, const Vector<float>& position, const Vector<float>& dir,
                               Vector<float>* destination) const {
    static const float kWidths[3] = {15.0f, 45.0f, 75.0f};
    for (float width : kWidths) {
        // The spread widens with each try: a draw of 16384 gives 52.5, 67.5 and then 82.5 degrees.
        float theta = (45.0f + float(RandShort()) / 32768.0f * width) * kDegrees;
        // Picks the side to turn to. A draw near the middle, such as 16384, gives 0 and leaves dir
        // unturned, so that try tests straight ahead with a newly drawn length.
        int sign = int(float(RandShort()) * 200.0f / 32768.0f - 100.0f);   // truncated toward zero
        float angle = sign > 0 ? theta : sign < 0 ? -theta : 0.0f;
        Vector<float> d = Rotate(dir, angle);
        float length = RollLength();
        if (IsClear(entity, position, d, length)) {
            *destination = position + d * length;
            return true;
        }
    }
    return false;
}

void MoveStraight::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(0);
    entity->behavior = MonsterKinds::kChargingSqueezer;
}

// The player is checked before the target, so contact wins when both are within 15. No timer ends
// this state.
void MoveStraight::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = LivingPlayer(entity);
    if (player && DistanceSquared(entity, player) < kReach2) {
        machine->ChangeState("SqueezerAttack");
        return;
    }
    Vector<float> toTarget = entity->target - Position(entity);
    if (toTarget.x * toTarget.x + toTarget.y * toTarget.y < kReach2)
        machine->ChangeState("SqueezerSeek");
}

void MoveAndTurn::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(0);
    entity->behavior = MonsterKinds::kRollingSqueezer;
    remaining = 2500 + int(float(RandShort()) * 1500.0f / 32768.0f);
}

void MoveAndTurn::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    Entity* player = LivingPlayer(entity);
    if (player && DistanceSquared(entity, player) < kBiteStart2) {
        machine->ChangeState("SqueezerAttack");
        return;
    }
    // Unlike the seek wait, a remainder equal to the elapsed time drops to 0 and the chase lasts
    // one more update.
    if (remaining < int(elapsedMs))
        machine->ChangeState("SqueezerSeek");
    else
        remaining -= int(elapsedMs);
}

// The knock is given once per entry; Update never repeats it, so the player must get beyond 15 and
// be touched again.
void AttackRolling::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    Entity* player = LivingPlayer(entity);
    if (!player)
        return;
    // Picks one of six consecutive sound ids, so those after PLAYER_HIT1 must stay in a row. A
    // static player is heard but not pushed.
    PlayEntitySound(LevelAudio(entity->World()), Sfx::PLAYER_HIT1 + int(Vorn::g_rng.GetInt() % 6u), Position(entity));
    if (player->IsStatic())
        return;
    Vector<float> d = Position(player) - Position(entity);
    float length = Length(d);
    // On the same point there is no side to knock the player to.
    if (length == 0.0f)
        return;
    player->flags &= uint8_t(~RigidBody::RESTING);
    // Turns d by a quarter, so the push is sideways and 200 strong at any distance: d = (6, 8) has
    // length 10 and adds (-160, 120).
    player->velocity += Vector<float>(-d.y, d.x) * (kKnockBack / length);
}

// Going back to the move state keeps entity->target, so the roll resumes toward its old
// destination.
void AttackRolling::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = LivingPlayer(entity);
    if (!player)
        machine->ChangeState("SqueezerSeek");
    else if (DistanceSquared(entity, player) > kReach2)
        machine->ChangeState("SqueezerMove");
}

void AttackWalking::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(1);
}

// A bite starts within 30 but holds to 50, so a player at 40 stays bitten without the state
// flickering.
void AttackWalking::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = LivingPlayer(entity);
    if (player && DistanceSquared(entity, player) <= kBiteKeep2) {
        // Renewed at each update in range, and zeroed below when the bite ends.
        entity->slowDownTimer = 2.0f;
        if (RandFloat() < 0.01f)
            PlayEntitySound(LevelAudio(entity->World()), Sfx::BITE1 + int(Vorn::g_rng.GetInt() & 1u), Position(entity));
        return;
    }
    entity->slowDownTimer = 0;
    machine->ChangeState("SqueezerSeek");
}

// A bump during a bump only rewinds the animation; the other settings still stand from the first
// entry.
void Bump::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString& previous) {
    if (previous == "SqueezerBump") {
        entity->frameIndex = 0;
        return;
    }
    // A bump from the shocked state finds the bounce current: its frame is not reset.
    entity->SetAnimation(3);
    entity->behavior = 0;
    lastBumpFrame = kBounceFrames;
    entity->looping = false;
}

void Bump::Update(Entity* entity, StateMachine* machine, unsigned) {
    if (entity->frameIndex >= lastBumpFrame) {
        // Set before the switch because Shocked::OnEnter turns looping off again.
        entity->looping = true;
        machine->ChangeState("SqueezerShocked");
    }
}

void Shocked::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(3);
    entity->behavior = 0;
    entity->looping = false;
    entity->frameIndex = kBounceFrames;
    AnimationSet* set = entity->GetAnimation().Get();
    // Index of the last frame: a set of 20 frames gives 19.
    lastFrame = (set ? set->GetFrameCount() : 1) - 1;
    remaining = 500u + unsigned(float(RandShort()) * 1000.0f / 32768.0f);
    EntityWorld* world = entity->World();
    Vorn::AnimatedSurface* stars = world ? world->GetStunStars() : nullptr;
    entity->AddEffect(new EffectStun(entity, stars, Renderable::s_gameScale));
}

// Once the time is up the rewind stops, so the frames run on past 16 and the state ends at
// lastFrame.
void Shocked::Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) {
    if (remaining > elapsedMs) {
        remaining -= elapsedMs;
        // Frames 11 to 16 repeat while stunned.
        if (entity->frameIndex == kStunLoopEnd)
            entity->frameIndex = kBounceFrames;
    } else if (entity->frameIndex == lastFrame) {
        // The states that follow do not set looping on entry, so it has to be restored here.
        entity->looping = true;
        machine->ChangeState("SqueezerSeek");
    }
}

} // namespace SqueezerStates
} // namespace KrellixAI
