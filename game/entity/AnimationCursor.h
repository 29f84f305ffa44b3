#pragma once
// AnimationCursor: an effect's own position in a possibly shared animation (frame index and seconds left on
// it), so several effects can play one animation asset independently. Select puts the asset on the cursor's
// frame before a draw. Play runs the cursor by dt and answers false once it cannot advance (a non-looping
// animation past its last frame); a looping animation wraps. Main thread only.

#include "engine/graphics/anim/AnimatedSurface.h"

#include <cstdint>

namespace KrellixAI {

class AnimationCursor {
public:
    // At frame 0 with frame 0's display time.
    void Start(const Vorn::AnimatedSurface* animation) {
        frame = 0;
        secondsLeft = animation && !animation->frames.empty() ? animation->frames[0].time : 0.0f;
    }
    void Select(Vorn::AnimatedSurface* animation) const { animation->SetFrame(frame); }
    // The next frame with its time added; false, changing nothing, when the animation cannot advance.
    bool Advance(Vorn::AnimatedSurface* animation) {
        Select(animation);
        if (!animation->NextFrame())
            return false;
        frame = animation->current;
        secondsLeft += animation->frames[std::size_t(frame)].time;
        return true;
    }
    bool Play(Vorn::AnimatedSurface* animation, float dt) {
        secondsLeft -= dt;
        // Frames of no time would never catch up: a step covers at most a bounded number of frames.
        for (int guard = 0; secondsLeft < 0 && guard < kMaxFramesPerStep; ++guard) {
            if (!Advance(animation))
                return false;
        }
        return true;
    }

    int frame = 0;
    float secondsLeft = 0;

private:
    static constexpr int kMaxFramesPerStep = 256;
};

// An alpha byte from a float: 0 for negative values (and NaN), 255 at most.
inline uint8_t AlphaByte(float value) {
    if (!(value > 0))
        return 0;
    return value >= 255.0f ? 255 : uint8_t(value);
}

} // namespace KrellixAI
