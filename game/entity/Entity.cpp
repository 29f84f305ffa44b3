/*
 * Sets an entity up from its type, steps it and draws it. The manager pointer is stored before
 * set-up, which reaches the animation sets and the player's stats through it. Monsters begin with
 * a queued change to their spawn state, while the player gets no states here. Update runs the
 * frame clock, effects, countdowns, body and state machine in that order, adding the body's motion
 * to pendingMovement. Render turns the world position into screen coordinates and draws the
 * effects around the current frame.
 */
#include "game/entity/Entity.h"

#include "game/core/FloatToInt.h"
#include "game/entity/EntityManager.h"
#include "game/entity/EntityWorld.h"
#include "game/entity/MonsterKinds.h"
#include "game/progression/Stats.h"
#include "game/entity/CommonStates.h"

#include <cmath>

namespace KrellixAI {

namespace {

// Whether the frame drawn with its pivot at (x, y) can reach the target's clip rectangle; a pixel of slack on each
// side covers the blit's rounding. Most of a big crowd stands off screen, and its frames need no blit set-up.
bool FrameTouchesClip(const Vorn::Surface* target, const GfxAsset* frame, float x, float y) {
    const Vorn::Surface* image = frame->image.Get();
    if (!image || image->pieces)
        return true;   // drawn piece by piece: left to the blit
    const float left = x - frame->pivot.x + float(image->offsetX), top = y - frame->pivot.y + float(image->offsetY);
    const Vorn::Rect& clip = target->clip;
    // With the clip starting at 0, a frame 20 wide at left -20.5 ends at -0.5; the slack makes
    // that 0.5, so it still goes to the blit.
    return left - 1.0f < float(clip.x + clip.w) && left + float(image->clip.w) + 1.0f > float(clip.x) &&
           top - 1.0f < float(clip.y + clip.h) && top + float(image->clip.h) + 1.0f > float(clip.y);
}

} // namespace

Entity::Entity() : stateMachine(EntityState::STATE_ID_IDLE) {
    x = 0;
    y = 0;
}

Entity::Entity(int entityType, float px, float py, const Vector<float>& lookValue, const EntityTypeData& row,
               EntityManager* owner)
    : type(entityType), look(lookValue), target(1, 0), movementDirection(1, 0), manager(owner),
      stateMachine(EntityState::STATE_ID_IDLE) {
    x = px;
    y = py;
    hitPoints = row.hitPoints;
    maxHitPoints = row.hitPoints;
    SetUpType(row);
}

EntityWorld* Entity::World() const {
    return manager ? manager->GetWorld() : nullptr;
}

void Entity::SetUpType(const EntityTypeData&) {
    // Types outside 1 to 12 stay without states or animations, and the test keeps the index into
    // kTypeFacts in range.
    if (type < 1 || type >= kTypeCount)
        return;
    EntityWorld* world = World();
    if (world) {
        for (int slot = 0; slot < kAnimationSlots; ++slot)
            animations[slot] = world->GetAnimationSet(type, slot);
    }
    const MonsterKinds::TypeFacts& facts = MonsterKinds::kTypeFacts[type];
    slowFactor = facts.slowFactor;
    // The player's hit points come from the stats when there are any; maxHitPoints keeps the row's
    // value. Returning here leaves out the spawn state and the wobble.
    if (type == Player) {
        animating = false;
        behavior = MonsterKinds::kPlayerBehavior;
        if (world && world->GetStats())
            hitPoints = world->GetStats()->GetPlayerHP();
        return;
    }
    RegisterOwnedState("CommonSpawn", new CommonStates::Spawn(facts.firstState));
    RegisterTypeStates();
    stateMachine.ChangeState("CommonSpawn");
    const MonsterKinds::SpeedWobble& w = facts.wobble;
    wobble.phase = w.phase;
    wobble.amplitude = w.amplitude;
    if (w.period > 0)
        wobble.SetPeriod(w.period);
}

void Entity::RegisterOwnedState(const char* name, EntityState* state) {
    // A refused state never enters the machine's map, which is what the destructor walks to free
    // states, so it would leak if not deleted here.
    if (!stateMachine.RegisterState(name, state))
        delete state;
}

void Entity::RegisterTypeStates() {
    for (const MonsterKinds::StateRecipe& state : MonsterKinds::kTypeFacts[type].states)
        RegisterOwnedState(state.name, state.make(type));
}

Entity::~Entity() {
    for (const auto& entry : stateMachine.GetStates())
        delete entry.second;
    // An effect someone else still counts must not reach this entity any more.
    for (const Vorn::SmartPtr<EntityEffect>& effect : effects)
        effect->owner = nullptr;
}

void Entity::AdvanceFrame(float dt) {
    if (!animating)
        return;
    frameTimer += dt;
    // The mask keeps the index within the four slots; an empty slot counts as a single frame.
    int count = animations[currentAnimation & 3] ? animations[currentAnimation & 3]->GetFrameCount() : 1;
    // Catches up when a step spans several frames: at 1/30 s a frame, a timer of 0.08 moves on two
    // frames and keeps about 0.013. frameTime must be above 0, or a looping animation would never
    // leave this loop.
    while (frameTime < frameTimer) {
        frameTimer -= frameTime;
        if (looping) {
            frameIndex = count > 0 ? (frameIndex + 1) % count : 0;
        } else {
            // A one-shot animation holds its last frame.
            if (frameIndex >= count - 1)
                break;
            ++frameIndex;
        }
    }
}

void Entity::Update(float dt) {
    AdvanceFrame(dt);

    // By index: an effect's update may add effects to this list.
    for (std::size_t i = 0; i < effects.size();) {
        if (effects[i]->Update(dt)) {
            ++i;
            continue;
        }
        // The local reference keeps the effect alive past the erase, so its owner can still be
        // cleared for anyone else holding it. The index stays put because the next effect has
        // moved into this place.
        Vorn::SmartPtr<EntityEffect> ended = effects[i];
        effects.erase(effects.begin() + std::ptrdiff_t(i));
        ended->owner = nullptr;
    }

    if (ramCooldown > 0)
        ramCooldown -= dt;
    if (glopTimer > 0)
        glopTimer -= dt;
    if (slowDownTimer > 0)
        slowDownTimer -= dt;

    Integrate(dt);
    if (!IsResting())
        pendingMovement += velocity * dt;

    // Whole milliseconds, fraction dropped: a step of 1/60 s gives 16. The range test turns
    // negative, NaN or huge steps into 0, since converting those to unsigned would be undefined.
    unsigned elapsedMs = dt > 0 && dt < 1e6f ? static_cast<unsigned>(dt * 1000.0f) : 0u;
    stateMachine.Update(this, elapsedMs);
    stateMachine.UpdateStates(this, elapsedMs);
}

void Entity::PrefetchForUpdate() const {
    // Only a hint to the processor: a prefetch reads nothing into the program and does not fault
    // on a bad address.
    for (const Vorn::SmartPtr<EntityEffect>& effect : effects)
        __builtin_prefetch(effect.Get());
    if (const auto* state = stateMachine.GetCurrentState())
        __builtin_prefetch(state);
}

void Entity::Render(Vorn::Surface* target, const int* camera, float scale) {
    // At scale 2 with the camera at 50, a world x of 100 lands at 150. Effects get this truncated
    // to whole pixels, the frame gets the fraction too.
    float sx = scale * x - float(camera[0]);
    float sy = scale * y - float(camera[1]);
    int ix = TruncateToInt(sx);
    int iy = TruncateToInt(sy);
    for (const Vorn::SmartPtr<EntityEffect>& effect : effects)
        effect->RenderBack(target, ix, iy);
    // A null target skips only the frame; the effects are still called and must check the target
    // themselves.
    if (AnimationSet* set = target ? animations[currentAnimation & 3].Get() : nullptr) {
        if (GfxAsset* frame = set->GetFrame(look, frameIndex); frame && FrameTouchesClip(target, frame, sx, sy))
            frame->Blit(target, sx, sy);
    }
    for (const Vorn::SmartPtr<EntityEffect>& effect : effects)
        effect->RenderFront(target, ix, iy);
}

bool Entity::SetAnimation(int index) {
    // Lets a caller ask for the same animation every step without holding it at its first frame.
    if (index == currentAnimation)
        return false;
    currentAnimation = index;
    frameIndex = 0;
    frameTimer = 0;
    return true;
}

Vorn::SmartPtr<AnimationSet> Entity::GetAnimation() const {
    return animations[currentAnimation & 3];
}

void Entity::LookAt(int px, int py) {
    Vector<float> d(float(px) - x, float(py) - y);
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    look = length > 0 ? d / length : Vector<float>();
}

void Entity::AddEffect(EntityEffect* effect) {
    if (!effect)
        return;
    effect->owner = this;
    effects.emplace_back(effect);
}

} // namespace KrellixAI
