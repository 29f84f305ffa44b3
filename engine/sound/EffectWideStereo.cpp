/*
 * Runs a delay line on the side signal: the zeros queued by the constructor put the ring's write
 * index ahead of its read index, and Process keeps that lead from block to block with one read and
 * one write per frame.
 */
#include "engine/sound/EffectWideStereo.h"

#include "engine/sound/Pcm16.h"

namespace Vorn {

namespace {

std::uint32_t DelayEntries(const AudioFormat& format, float delay) {
    // The negated test sends NaN to 0 as well.
    if (!(delay > 0.0f))
        return 0;
    if (delay > 4.0f)
        delay = 4.0f;
    // 0.5 s at 44100 Hz stereo gives 2 * 22050 = 44100 entries.
    return format.channels * static_cast<std::uint32_t>(delay * static_cast<float>(format.rate));
}

} // namespace

EffectWideStereo::EffectWideStereo(const AudioFormat& format, float s, float delay)
    : AudioEffect(format),
      strength(static_cast<int>((s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s)) * 32767.0f)),
      ring(RingBuffer<std::int16_t>::LengthAbove(DelayEntries(format, delay))) {
    const std::uint32_t entries = DelayEntries(format, delay);
    for (std::uint32_t i = 0; i < entries; ++i)
        ring.Write(0);
}

int EffectWideStereo::Process(std::uint8_t* buffer, int capacity, int bytes) {
    if (format.channels != 2)
        return bytes;
    const int frames = bytes / 4;
    for (int i = 0; i < frames; ++i) {
        const int left = Pcm16::Get(buffer, 2 * i);
        const int right = Pcm16::Get(buffer, 2 * i + 1);
        const int side = (strength * ring.Read()) >> 15;
        Pcm16::Set(buffer, 2 * i, Pcm16::Clamp(left + side));
        Pcm16::Set(buffer, 2 * i + 1, Pcm16::Clamp(right - side));
        // Halving keeps the side within 16 bits: 65535 / 2 is 32767.
        ring.Write(static_cast<std::int16_t>((left - right) / 2));
    }
    return bytes;
}

} // namespace Vorn
