#include "game/entity/EffectShield.h"

#include "engine/system/Registry.h"
#include "game/entity/AnimationCursor.h"
#include "game/entity/Entity.h"
#include "game/entity/EntitySound.h"
#include "game/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

// The shield sound of the stored level; a level outside the four sounds is held to the nearest one.
int ShieldSound() {
    int level = Settings::Get(RegistryKeys::kShieldUpgrade);
    return Sfx::SHIELD1 + std::clamp(level, 0, EffectShield::kShieldLevels - 1);
}

} // namespace

EffectShield::EffectShield(Entity* entity, Vorn::AnimatedSurface* shieldAnimation, float worldScale)
    : animation(shieldAnimation), scale(worldScale) {
    owner = entity;
}

EffectShield::~EffectShield() {
    if (active)
        StopLoopedEntitySound(loopingAudio, loopingSound);
}

void EffectShield::SetActive(bool on) {
    if (on == active)
        return;
    active = on;
    int sound = ShieldSound();
    if (on) {
        if (animation)
            animation->SetFrame(0);
        // The owner's level may be gone by the time the shield stops: keep the audio the loop runs on.
        loopingAudio = LevelAudio(owner ? owner->World() : nullptr);
        PlayLoopedEntitySound(loopingAudio, sound);
        loopingSound = sound;
    } else {
        // The sound that was started, even if the level changed since.
        StopLoopedEntitySound(loopingAudio, loopingSound >= 0 ? loopingSound : sound);
        fading = true;
        clock = 0;
    }
}

bool EffectShield::Update(float dt) {
    clock += dt;
    if ((active || fading) && animation)
        animation->Update(dt);
    if (fading && clock > kFadeTime)
        fading = false;
    return true;
}

uint8_t EffectShield::CurrentAlpha() const {
    if (active)
        return 255;
    if (!fading)
        return 0;
    float half = float(M_PI) / 2;
    return AlphaByte(std::min(std::cos(half * clock) - 0.08f * std::sin(50.0f * clock), 1.0f) * 255.0f);
}

void EffectShield::RenderFront(Vorn::Surface* target, int x, int y) {
    if (!target || !animation || (!active && !fading))
        return;
    animation->alpha = CurrentAlpha();
    int halfWidth = animation->width / 2;
    int halfHeight = animation->height / 2;
    target->Blit(float(x - halfWidth), float(y - halfHeight) - 10.0f * scale, animation, animation->clip);
}

} // namespace KrellixAI
