#pragma once
// EffectShield: the player's shield bubble. Switched on it shows its animation and loops the shield sound of
// the current shield level (registry "/krellix/weaponupgrade/shield", 0 to 3); switched off it stops that sound
// and flickers out over 1 s. It never ends by itself. The game manager keeps a weak pointer to switch it.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/entity/EntityEffect.h"

namespace KrellixAI {

class AudioManager;

class EffectShield : public EntityEffect {
public:
    static constexpr float kFadeTime = 1.0f;
    static constexpr int kShieldLevels = 4;

    EffectShield(Entity* owner, Vorn::AnimatedSurface* animation, float scale);
    // A shield that goes while on (with its player) stops its sound rather than leave it looping.
    ~EffectShield() override;

    // Switching to the current state does nothing.
    void SetActive(bool on);
    bool IsActive() const { return active; }
    bool IsFading() const { return fading; }

    bool Update(float dt) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

    // The alpha it draws with now; 0 while neither on nor fading.
    uint8_t CurrentAlpha() const;

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> animation;
    float scale;
    float clock = 0;
    bool active = false;
    bool fading = false;
    int loopingSound = -1;   // the sound started when switched on
    AudioManager* loopingAudio = nullptr;   // what it loops on: the services outlive the level and the shield
};

} // namespace KrellixAI
