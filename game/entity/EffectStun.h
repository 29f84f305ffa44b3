#pragma once
// EffectStun: the stars over a shocked squeezer for 2 s. The animation is the game manager's shared stun
// animation, which the game manager advances; the effect only draws it as it stands. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/entity/EntityEffect.h"

namespace KrellixAI {

class EffectStun : public EntityEffect {
public:
    static constexpr float kLifetime = 2.0f;

    EffectStun(Entity* owner, Vorn::AnimatedSurface* animation, float scale);

    bool Update(float dt) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> animation;
    float lifetime = kLifetime;
    float scale;
};

} // namespace KrellixAI
