/*
 * Measures the average frame rate per interval: 16 frames in 0.256 s give 62.5.
 */
#include "engine/application/console/FpsCounter.h"

namespace Vorn {

void FpsCounter::Update(float dt) {
    elapsed += dt;
    frames += 1;
    if (elapsed > interval) {
        fps = float(frames) / elapsed;
        frames = 0;
        elapsed = 0.0f;
    }
}

} // namespace Vorn
