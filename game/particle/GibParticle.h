#pragma once
// GibParticle: a chunk of monster thrown by a gory explosion. It flies up and falls back under gravity, tumbling,
// bounces with every speed halved (painting a blood splat when it lands fast along x), slides, and fades once it
// has nearly stopped along x. Its shadow is drawn beneath every sorted sprite, darker the lower the gib is.
// GibParticleFunctor: the explosion manager's maker of gibs: one of eleven gib pictures and the shadow, and the
// floor the level handed in for their splats (none: gibs land without blood). Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/FloorSplats.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class GibParticle : public Particle {
public:
    // The burst is flattened: a quarter of vx across, a sixth of vy up and down the screen. A fast landing
    // paints onto splats (none: no splat), which outlive the particle.
    GibParticle(float px, float py, float vx, float vy, float upwardSpeed, Vorn::Surface* picture,
                Vorn::Surface* shadow, FloorSplats* splats = nullptr);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void RenderOverlay(Vorn::Surface* target, const int* camera, float scale) override;
    // The shadow's alpha for this height and alpha; 0 or less draws none.
    int ShadowAlpha() const;

    Vector<float> velocity;
    float verticalSpeed;
    float angle = 0;
    float height;
    float spinRate;
    float alpha = 255;
    Vorn::SmartPtr<Vorn::Surface> image;
    Vorn::SmartPtr<Vorn::Surface> shadowImage;
    FloorSplats* floorSplats;
};

class GibParticleFunctor : public ParticleFunctor {
public:
    static constexpr int kGibPictures = 11;
    // Loads "gfx/fx/gib_01.png@linear" .. "gib_11" and the shadow through the asset dictionary (none without it).
    GibParticleFunctor();
    Particle* Create(float x, float y, float vx, float vy) override;

    Vorn::SmartPtr<Vorn::Surface> gibs[kGibPictures];
    Vorn::SmartPtr<Vorn::Surface> shadow;
    FloorSplats* floorSplats = nullptr;   // handed to every gib it makes
};

} // namespace KrellixAI
