#pragma once
// A whole sound held in memory: the decoded PCM of another source, or bytes handed over by the caller.
// Not safe for concurrent use (see AudioSource).

#include "engine/sound/AudioSource.h"

#include <cstdint>
#include <memory>

namespace Vorn {

class AudioBuffer : public AudioSource {
public:
    // Decodes the source's whole length with one Read; the buffer keeps no reference to it. Null when the
    // memory cannot be had. A source that delivers less than its length gives a buffer of what it delivered.
    static SmartPtr<AudioBuffer> FromSource(AudioSource* source);
    // Copies `length` bytes of PCM in the given format.
    AudioBuffer(const AudioFormat& format, const std::uint8_t* data, std::uint32_t length);

    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override { position = 0; }
    std::uint32_t GetLength() override { return length; }
    // A position beyond the end is held at the end.
    void SetPosition(std::uint32_t bytes) override { position = bytes < length ? bytes : length; }
    std::uint32_t GetPosition() override { return position; }

    const std::uint8_t* GetData() const { return data.get(); }

private:
    AudioBuffer(const AudioFormat& format, std::unique_ptr<std::uint8_t[]> data, std::uint32_t length);

    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t length;
    std::uint32_t position = 0;
};

} // namespace Vorn
