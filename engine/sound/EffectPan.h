#pragma once
// Constant-power pan, 0 = left to 1 = right: left gain sin((1 - pan) π/2), right gain sin(pan π/2), in Q15.
// A mono mix has no direction, and constant power keeps its one channel at its level, so mono passes unchanged.
// SetPan may be called from the main thread while the effect plays.

#include "engine/sound/AudioEffect.h"

#include <atomic>

namespace Vorn {

class EffectPan : public AudioEffect {
public:
    EffectPan(const AudioFormat& format, float pan);

    int Process(std::uint8_t* buffer, int capacity, int bytes) override;

    // Pan outside 0..1 is held at the nearer end.
    void SetPan(float pan);
    int GetLeftGain() const { return leftGain.load(std::memory_order_relaxed); }
    int GetRightGain() const { return rightGain.load(std::memory_order_relaxed); }

private:
    std::atomic<int> leftGain{0};
    std::atomic<int> rightGain{0};
};

} // namespace Vorn
