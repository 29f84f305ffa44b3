#pragma once
// An in-place processor of 16-bit PCM blocks, attached to one channel (after its conversion, before the mix)
// or to the whole mix. Process and GetInputSize run on the audio thread under the owning list's mutex; an
// effect's parameters are set on the main thread (see each effect for which may change while it plays).

#include "engine/base/RefCounter.h"
#include "engine/sound/AudioFormat.h"

#include <cstdint>

namespace Vorn {

class AudioEffect : public RefCounter {
public:
    explicit AudioEffect(const AudioFormat& format) : format(format) {}
    ~AudioEffect() override = default;

    // Works on the first `bytes` bytes of buffer (which can hold `capacity`); returns the bytes it produced.
    virtual int Process(std::uint8_t* buffer, int capacity, int bytes) = 0;
    // True once the effect has done its work; its owner then unlinks it.
    virtual bool IsFinished() const { return false; }
    // Input bytes needed to produce outputBytes.
    virtual int GetInputSize(int outputBytes) { return outputBytes; }

    const AudioFormat& GetFormat() const { return format; }

protected:
    AudioFormat format;
};

} // namespace Vorn
