#pragma once
// Vorn::FpsCounter: frames per second measured over short intervals (0.25 s unless set). fps is 0 until the
// first interval has passed. Main thread only.

#include "engine/base/RefCounter.h"

#include <cstdint>

namespace Vorn {

class FpsCounter : public RefCounter {
public:
    // One frame of dt seconds (unscaled).
    void Update(float dt);
    void SetInterval(float seconds) { interval = seconds; }

    float elapsed = 0.0f;   // seconds since the last measurement
    int32_t frames = 0;     // frames counted since then
    float fps = 0.0f;       // the last measured rate
    float interval = 0.25f;
};

} // namespace Vorn
