#pragma once
// KrellixAI::FlamerShot: one flame of the flame thrower. It flies and ends like a plain shot; it spins, swells
// without limit and fades out over its last sixteen ticks, drawn additively. It carries a heat-distortion stamp
// that only a heat pass would apply (the game's frame runs none). Main thread only.

#include "game/shot/Shot.h"

namespace KrellixAI {

class FlamerShot : public Shot {
public:
    // Always one sub-step and never boosted: a boosted flame differs only by its sprite.
    FlamerShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
               float damage, float push, GfxAsset* sprite, Vorn::Surface* heatImage, int kind, int life,
               float spinRate);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void Update(float dt) override;
    void RenderHeat(int8_t* grid, const int* gridSize, const int* camera, float scale) override;

    // The sprite's alpha byte for the life left: opaque above 15 sub-steps, then fading by sixteenths.
    static uint8_t AlphaForLife(int life);

    float scale = 0.5f;
    float spinRate;
    float angle = 0;
    Vorn::SmartPtr<Vorn::Surface> heatImage;
};

} // namespace KrellixAI
