#pragma once
// EffectRage: the player's rage overlay, a loop beneath and a face above, shown while switched on. It never
// ends by itself: it lives as long as the player entity. The game manager keeps a weak pointer to switch it.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/entity/EntityEffect.h"

namespace KrellixAI {

class EffectRage : public EntityEffect {
public:
    EffectRage(Entity* owner, Vorn::AnimatedSurface* face, Vorn::AnimatedSurface* loop, float scale);

    // Switching on restarts the face; switching to the current state does nothing.
    void SetActive(bool on);
    bool IsActive() const { return active; }

    bool Update(float dt) override;
    void RenderBack(Vorn::Surface* target, int x, int y) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> face;
    Vorn::SmartPtr<Vorn::AnimatedSurface> loop;
    float scale;
    bool active = false;
};

} // namespace KrellixAI
