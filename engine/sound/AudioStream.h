#pragma once
// A producer of samples that the audio output device pulls: signed 16-bit little-endian interleaved samples in
// the stream's format. The device holds it only weakly, so the audio thread is never its last owner.

#include "engine/base/RefCounter.h"
#include "engine/base/WeakPtr.h"

#include <cstdint>

namespace Vorn {

class AudioStream : public RefCounter, public WeakRefCounter {
public:
    ~AudioStream() override = default;
    // Fills buffer with up to byteCount bytes; returns the bytes written. Runs on the audio thread.
    virtual int Read(std::uint8_t* buffer, int byteCount) = 0;
};

} // namespace Vorn
