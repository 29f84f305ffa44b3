#pragma once
// KrellixAI::Mine: a mine laid behind its owner. It lies still: unfolds for half a second, then waits armed,
// blinking once a second; the first entity within the processing's hit radius (its layer included) triggers it,
// and 0.4 s later it explodes. It is a Shot only so that the shot manager keeps, updates and draws it and the
// processing can find targets for it; it deals no hit of its own. Main thread only.

#include "game/effects/ExplosionManager.h"
#include "game/shot/Shot.h"

namespace KrellixAI {

class Mine : public Shot {
public:
    enum State { Unfolding = 0, Armed = 1, Triggered = 2, Exploded = 3 };
    static constexpr int kLife = 1000000;
    static constexpr int kSfxArm = 69;
    static constexpr int kSfxDetect = 70;
    static const ExplosionParams kExplosion;

    // animation: the unfolding animation (the mine plays its own copy at its position); blink and rest images.
    Mine(Entity* owner, const Vector<float>& position, float damage, int kind, Vorn::Surface* animation,
         GfxAsset* blinkImage, GfxAsset* restImage);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void Update(float dt) override;
    // An entity came near an armed mine (the processing calls this).
    void Trigger();
    void Explode();

    // The image drawn now while armed or triggered (null while unfolding or after the explosion).
    GfxAsset* CurrentImage() const;

    int32_t state = Unfolding;
    Vorn::SmartPtr<Vorn::Surface> unfoldAnimation;   // this mine's own copy
    Vorn::SmartPtr<GfxAsset> blinkImage;
    Vorn::SmartPtr<GfxAsset> restImage;
    float stateTimer = 0;
};

} // namespace KrellixAI
