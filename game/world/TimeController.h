#pragma once
// KrellixAI::TimeController: the eased slow motion of pausing and resuming. scale (0 to 1) multiplies the frame
// time of the world; each Start runs a transition of the given length in the other direction (the first one
// eases down to 0), along the smoothstep curve, so the world slows to a standstill and speeds up again smoothly.
// Start(0) runs no transition but still flips the direction.
//
// Built on the level-loading thread, then started, updated and read on the main thread.

#include "engine/base/RefCounter.h"

namespace KrellixAI {

class TimeController : public Vorn::RefCounter {
public:
    TimeController() = default;
    ~TimeController() override = default;

    // Starts a transition of duration seconds in the direction opposite to the last one; scale is untouched.
    void Start(float duration);
    // Advances the running transition by dt seconds of real frame time and sets scale.
    void Update(float dt);

    float scale = 1.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool towardZero = false;
};

} // namespace KrellixAI
