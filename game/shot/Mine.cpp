/*
 * Runs a mine through unfolding, armed, triggered and exploded, with one timer that restarts on
 * entering the armed and triggered states. Update makes the timed changes, while the step from
 * armed to triggered happens only through Trigger. Rendering picks its image from the same state
 * and timer.
 */
#include "game/shot/Mine.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/audio/AudioManager.h"
#include "game/services/Services.h"
#include "game/shot/ShotExplosion.h"

#include <cmath>

namespace KrellixAI {

const ExplosionParams Mine::kExplosion = {0.2f, 1.5f, 300.0f, 0.475f, 120.0f, 100.0f};

namespace {

float Fraction(float t) { return t - std::trunc(t); }

// Each mine unfolds on its own clock: an animation is copied from its first frame, a still image shared.
Vorn::Surface* OwnCopy(Vorn::Surface* animation) {
    // A null or still image fails the cast and is returned as it is, so a mine without an
    // animation still arms on time.
    if (auto* animated = dynamic_cast<Vorn::AnimatedSurface*>(animation))
        return new Vorn::AnimatedSurface(*animated);
    return animation;
}

// On the audio of the level's services; a mine outside a level is silent.
void PlayAt(const ShotLevelHooks* level, int sfx, const Vector<float>& at) {
    if (AudioManager* audio = level ? level->GetServices().audio : nullptr)
        audio->PlaySoundAt(sfx, at);
}

} // namespace

Mine::Mine(Entity* owner, const Vector<float>& position, float damage, int kind, Vorn::Surface* animation,
           GfxAsset* blink, GfxAsset* rest)
    : Shot(owner, position, Vector<float>(1, 0), 0, damage, 0, blink, kind, kLife, 1, false),
      unfoldAnimation(OwnCopy(animation)), blinkImage(blink), restImage(rest) {}

void Mine::Update(float dt) {
    stateTimer += dt;
    if (state == Unfolding) {
        if (unfoldAnimation)
            unfoldAnimation->Update(dt);
        if (stateTimer > 0.5f) {
            state = Armed;
            // Restarting the timer makes the blink cycle begin at zero, with the rest image
            // showing first.
            stateTimer = 0;
            PlayAt(level, kSfxArm, GetPosition());
        }
    } else if (state == Triggered && stateTimer > 0.4f) {
        Explode();
        state = Exploded;
        // Replaces the huge starting life, which otherwise keeps the mine lying there, with a
        // single sub-step.
        life = 1;
    }
}

void Mine::Trigger() {
    // Calls in other states are ignored, so an entity that stays close cannot restart the fuse or
    // repeat the sound.
    if (state != Armed)
        return;
    state = Triggered;
    stateTimer = 0;
    PlayAt(level, kSfxDetect, GetPosition());
}

void Mine::Explode() {
    AddShotExplosion(level, GetPosition(), kExplosion, kind);
}

GfxAsset* Mine::CurrentImage() const {
    // The blink image shows for the last tenth of each second.
    if (state == Armed)
        return (Fraction(stateTimer) > 0.9f ? blinkImage : restImage).Get();
    // At 7.5 cycles a second the 0.4 s fuse holds three flashes, each in the second half of its
    // cycle.
    if (state == Triggered)
        return (Fraction(7.5f * stateTimer) > 0.5f ? blinkImage : restImage).Get();
    return nullptr;
}

void Mine::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (state == Unfolding) {
        if (unfoldAnimation)
            target->Blit(scale * x - camera[0], scale * y - camera[1], unfoldAnimation.Get(), unfoldAnimation->clip);
        return;
    }
    if (GfxAsset* image = CurrentImage())
        image->Blit(target, scale * x - camera[0], scale * y - camera[1]);
}

} // namespace KrellixAI
