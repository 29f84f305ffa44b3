/*
 * Scales 16-bit samples in place by a volume fixed at construction, in integer arithmetic below 1
 * and in clamped floating point above it.
 */
#include "engine/sound/EffectVolume.h"

#include "engine/sound/Pcm16.h"

namespace Vorn {

EffectVolume::EffectVolume(const AudioFormat& format, float v)
    : AudioEffect(format), volume(v >= 0.0f ? v : 0.0f) {
    // Only used below unity, where the product stays far inside 32 bits.
    volumeQ15 = volume < 1.0f ? static_cast<int>(volume * 32768.0f) : 32768;
}

int EffectVolume::Process(std::uint8_t* buffer, int capacity, int bytes) {
    const int samples = bytes / 2;
    if (volume == 1.0f)
        return bytes;
    if (volume < 1.0f) {
        // The shift rounds down: at volume 0.5 the gain is 16384, so 1001 becomes 500 and -3
        // becomes -2.
        for (int i = 0; i < samples; ++i)
            Pcm16::Set(buffer, i, (Pcm16::Get(buffer, i) * volumeQ15) >> 15);
    } else {
        for (int i = 0; i < samples; ++i) {
            float scaled = volume * static_cast<float>(Pcm16::Get(buffer, i));
            // Limits are applied before the cast: 20000 at volume 2 gives 32767.
            int value = scaled >= 32767.0f ? 32767 : (scaled <= -32768.0f ? -32768 : static_cast<int>(scaled));
            Pcm16::Set(buffer, i, value);
        }
    }
    return bytes;
}

} // namespace Vorn
