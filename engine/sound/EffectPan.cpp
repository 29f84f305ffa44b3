/*
 * Scales the two channels of a stereo block by gains that SetPan derives from the pan and shares
 * with Process through atomics.
 */
#include "engine/sound/EffectPan.h"

#include "engine/sound/Pcm16.h"

#include <cmath>

namespace Vorn {

EffectPan::EffectPan(const AudioFormat& format, float pan) : AudioEffect(format) {
    SetPan(pan);
}

void EffectPan::SetPan(float pan) {
    if (!(pan >= 0.0f))   // also NaN
        pan = 0.0f;
    if (pan > 1.0f)
        pan = 1.0f;
    const float halfPi = 1.5707964f;
    leftGain.store(static_cast<int>(std::sin((1.0f - pan) * halfPi) * 32767.0f), std::memory_order_relaxed);
    rightGain.store(static_cast<int>(std::sin(pan * halfPi) * 32767.0f), std::memory_order_relaxed);
}

int EffectPan::Process(std::uint8_t* buffer, int capacity, int bytes) {
    // Each gain is loaded once, so it stays fixed for the whole block even if SetPan runs
    // meanwhile.
    const int left = GetLeftGain();
    const int right = GetRightGain();
    if (format.channels != 2 || left == right)
        return bytes;
    const int frames = bytes / 4;
    if (left != 0 && right != 0) {
        for (int i = 0; i < frames; ++i) {
            Pcm16::Set(buffer, 2 * i, (Pcm16::Get(buffer, 2 * i) * left) >> 15);
            Pcm16::Set(buffer, 2 * i + 1, (Pcm16::Get(buffer, 2 * i + 1) * right) >> 15);
        }
    } else {
        // At an end of the range one gain is 0: pan 1 silences the left sample of each frame and
        // leaves the right untouched.
        const int silenced = left == 0 ? 0 : 1;
        for (int i = 0; i < frames; ++i)
            Pcm16::Set(buffer, 2 * i + silenced, 0);
    }
    return bytes;
}

} // namespace Vorn
