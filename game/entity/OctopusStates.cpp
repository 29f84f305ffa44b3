/*
 * Holds the floater's choice of attack and the two states of the electric floater, which hand over
 * to each other. EMove walks under its steering behaviour until the player is in front and within
 * the distance band; EAttack then turns to the player and queues shots until that no longer holds.
 * Both measure the player through SeePlayer on every update, and both simply stay as they are
 * while there is no player.
 */
#include "game/entity/OctopusStates.h"

#include "game/entity/EntitySound.h"
#include "game/entity/MonsterDraws.h"
#include "game/entity/MonsterStateSupport.h"
#include "game/entity/SteeringMath.h"

namespace KrellixAI {

namespace {

// Squared like Sight::d2, which they are compared with: 20 * 20 = 400 and 160 * 160 = 25600.
constexpr float kElectricMin2 = 400.0f;
constexpr float kElectricMax2 = 25600.0f;
constexpr int kShotType = 7;   // electricity

} // namespace

namespace FloaterStates {

namespace {

// How the electric floater sees the player: the unit vector to it ((0, 0) on top of it), that vector's dot
// product with the look, and the squared distance.
struct Sight {
    Vector<float> dir;
    float facing;
    float d2;
};

Sight SeePlayer(const Entity* entity, const Entity* player) {
    Sight sight;
    sight.dir = Unit(Position(player) - Position(entity));
    // With a look of length 1 this is the cosine of the angle to the player: 1 straight ahead, 0
    // square to the side, negative behind.
    sight.facing = sight.dir.x * entity->look.x + sight.dir.y * entity->look.y;
    sight.d2 = DistanceSquared(entity, player);
    return sight;
}

} // namespace

const char* Move::PickAttack() {
    return RandFloat() < 0.5f ? "FloaterAttack" : "FloaterAttack2";
}

void EMove::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(0);
    entity->behavior = behavior;
}

void EMove::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    Sight sight = SeePlayer(entity, player);
    // The limits are strict here and also in EAttack's exit test, so a player at exactly 20 or 160
    // causes no change in either state and the two cannot flip back and forth there.
    if (sight.d2 > kElectricMin2 && sight.d2 < kElectricMax2 && sight.facing > 0)
        machine->ChangeState("ElectricAttack");
}

void EAttack::OnEnter(Entity* entity, StateMachine*, const Vorn::NarrowString&) {
    entity->SetAnimation(1);
    // The object outlives one attack, and an attack left during frames 4 to 7 leaves the flag set,
    // which would mute the next one.
    soundPlayed = false;
}

void EAttack::Update(Entity* entity, StateMachine* machine, unsigned) {
    Entity* player = CurrentPlayer(entity);
    if (!player)
        return;
    Sight sight = SeePlayer(entity, player);
    if (sight.d2 > kElectricMax2 || sight.d2 < kElectricMin2 || sight.facing < 0) {
        machine->ChangeState("ElectricMove");
        return;
    }
    // The distance test has already ruled out a player on the same spot, so the direction is not
    // (0, 0) here.
    entity->look = Unit(sight.dir);
    // Outside frames 4 to 7 nothing is shot and the sound is armed again, so it starts once per
    // pass through those frames while shots are queued on every update in them.
    if (entity->frameIndex < 4 || entity->frameIndex > 7) {
        soundPlayed = false;
        return;
    }
    // Deferred: the shot manager builds it at the script's next ElectricitySpawn.
    if (EntityWorld* world = entity->World())
        world->AddShot(entity, entity->x, entity->y, entity->look.x, entity->look.y, 1.0f, 1.0f, 1.0f, kShotType, 1, 1,
                       false, true);
    if (!soundPlayed) {
        soundPlayed = true;
        PlayEntitySound(LevelAudio(entity->World()), Sfx::ELECTRICITY_START, Position(entity));
    }
}

} // namespace FloaterStates
} // namespace KrellixAI
