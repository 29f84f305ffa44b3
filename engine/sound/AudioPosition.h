#pragma once
// An independent play position over a shared source, so one loaded sound can play on several channels at once:
// each Read moves the shared source to this wrapper's position first. The sharers must be read by one thread
// at a time (the playback thread, inside the mixer's channel mutex).

#include "engine/sound/AudioSource.h"

namespace Vorn {

class AudioPosition : public AudioSource {
public:
    explicit AudioPosition(AudioSource* shared);

    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override { position = 0; }
    std::uint32_t GetLength() override { return shared->GetLength(); }
    void SetPosition(std::uint32_t bytes) override { position = bytes; }
    std::uint32_t GetPosition() override { return position; }

    AudioSource* GetShared() const { return shared.Get(); }

private:
    SmartPtr<AudioSource> shared;
    std::uint32_t position = 0;
};

} // namespace Vorn
