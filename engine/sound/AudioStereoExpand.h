#pragma once
// A mono source presented as stereo: every sample becomes one frame with equal left and right. Lengths,
// positions and seeks are the mono source's own (they count its bytes, not the doubled output).
// Not safe for concurrent use (see AudioSource).

#include "engine/sound/AudioSource.h"

namespace Vorn {

class AudioStereoExpand : public AudioSource {
public:
    explicit AudioStereoExpand(AudioSource* mono);

    // Fills whole frames: a request is rounded down to a multiple of 4 bytes. A source that is already stereo
    // is read through unchanged.
    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override { source->Rewind(); }
    std::uint32_t GetLength() override { return source->GetLength(); }
    void SetPosition(std::uint32_t bytes) override { source->SetPosition(bytes); }
    std::uint32_t GetPosition() override { return source->GetPosition(); }

private:
    SmartPtr<AudioSource> source;
};

} // namespace Vorn
