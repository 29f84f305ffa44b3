#pragma once
// KrellixAI::HoundShot: the shooting hound's shell. It falls from the sky onto its position and explodes
// there 1.5 s after it was made; the processing never traces or hit-tests it, so all its harm is the blast,
// which reaches only the player. Main thread only.

#include "game/effects/ExplosionManager.h"
#include "game/shot/Shot.h"

namespace KrellixAI {

class HoundShot : public Shot {
public:
    static constexpr float kFallTime = 1.5f;
    static constexpr float kFallSpeed = 300.0f;   // world units per second

    HoundShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
              float damage, float push, GfxAsset* sprite, int kind, int life, int substeps, bool boosted);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void Update(float dt) override;
    void Explode();
    bool HasExploded() const { return exploded; }

    float fallTime = 0;

private:
    bool exploded = false;
};

} // namespace KrellixAI
