#include "engine/sound/EffectScale.h"

#include <cmath>
#include <cstring>

namespace Vorn {

// The read position of output frame k is phase - 1 + k × factor, counted in input frames from the start of the
// current input block; a negative position is the last frame of the previous block (the held element). The
// input asked for is exactly what the output spans, and the leftover fraction carries to the next block.

EffectScale::EffectScale(const AudioFormat& format, float f) : AudioEffect(format), factor(f) {}

int EffectScale::GetInputSize(int outputBytes) {
    outputSize = outputBytes > 0 ? outputBytes : 0;
    const int frameShift = static_cast<int>(format.channels);
    const double frames = static_cast<double>(outputSize >> frameShift);
    const double needed = std::ceil(phase - 1.0 + frames * factor);
    if (!(needed > 0.0))
        return 0;
    return static_cast<int>(needed) << frameShift;
}

int EffectScale::Process(std::uint8_t* buffer, int capacity, int bytes) {
    if (factor == 1.0f)
        return bytes;
    const int frameShift = static_cast<int>(format.channels);
    const int frameBytes = 1 << frameShift;
    const int inputFrames = bytes > 0 ? bytes >> frameShift : 0;
    int outputFrames = outputSize >> frameShift;
    if (outputFrames > (capacity >> frameShift))
        outputFrames = capacity >> frameShift;

    const std::size_t inputBytes = static_cast<std::size_t>(inputFrames) << frameShift;
    if (scratch.size() < inputBytes)
        scratch.resize(inputBytes);
    if (inputBytes)
        std::memcpy(scratch.data(), buffer, inputBytes);

    const double start = phase - 1.0;
    for (int k = 0; k < outputFrames; ++k) {
        const double position = start + static_cast<double>(k) * factor;
        std::uint32_t element = heldElement;
        if (position >= 0.0 && inputFrames > 0) {
            double index = std::floor(position);
            if (index > inputFrames - 1)
                index = inputFrames - 1;   // input shorter than asked: stay on its last frame
            std::memcpy(&element, scratch.data() + (static_cast<std::size_t>(index) << frameShift), frameBytes);
        }
        std::memcpy(buffer + (static_cast<std::size_t>(k) << frameShift), &element, frameBytes);
    }

    if (inputFrames > 0)
        std::memcpy(&heldElement, scratch.data() + (static_cast<std::size_t>(inputFrames - 1) << frameShift),
                    frameBytes);
    phase = start + static_cast<double>(outputFrames) * factor - inputFrames + 1.0;
    // A block that took more input than its output spans (or less) must not let the phase run away.
    if (phase < 0.0)
        phase = 0.0;
    if (phase > 2.0)
        phase = 2.0;
    return outputFrames << frameShift;
}

} // namespace Vorn
