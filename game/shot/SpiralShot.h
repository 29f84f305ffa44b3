#pragma once
// KrellixAI::SpiralShot: one of the three balls of the spiral weapon. Two weave from side to side in opposite
// phase about the path of the third, which flies straight; the processing calls UpdateSpiral at every movement
// sub-step. Drawn additively, upright and unstretched. Main thread only.

#include "game/shot/Shot.h"

namespace KrellixAI {

class SpiralShot : public Shot {
public:
    SpiralShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
               float damage, float push, GfxAsset* sprite, int kind, int life, bool phaseFlag, bool straightFlag);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    // The sideways step of one sub-step of dt seconds; nothing for the straight ball.
    void UpdateSpiral(float dt);

    Vector<float> side;   // the weaving axis, from the first direction
    float phase;
    bool straight;
};

} // namespace KrellixAI
