#pragma once
// An XM tracker module as an AudioSource: mono 16-bit PCM at 22050 Hz that never ends (the song loops), so a
// module plays as endless music through an ordinary mixer channel. AudioSource::Create reaches it for paths
// ending ".xm". Rewind and SetPosition do nothing; length and position are 0.
//
// Threads: made on a loading thread, then read by one thread at a time (see AudioSource).

#include "engine/sound/AudioSource.h"
#include "engine/sound/xm/CModuleSong.h"
#include "engine/sound/xm/ModulePlayer.h"

#include <memory>

namespace Vorn {

class AudioXM : public AudioSource {
public:
    // The module at path, playing from its first order; null (and a console line) when it cannot be read.
    static AudioXM* Load(const char* path);
    // Takes the song; plays every order of it.
    explicit AudioXM(ModulePlayer::CModuleSong* song);
    ~AudioXM() override;

    // Renders bytes / 2 samples; bytes when it rendered, 0 when the player has nothing to play.
    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override {}
    std::uint32_t GetLength() override { return 0; }
    void SetPosition(std::uint32_t) override {}
    std::uint32_t GetPosition() override { return 0; }

    const ModulePlayer::ModulePlayer& GetPlayer() const { return *player; }

private:
    // Declared in this order so the player goes before the song it reads.
    std::unique_ptr<ModulePlayer::CModuleSong> song;
    std::unique_ptr<ModulePlayer::ModulePlayer> player;
};

} // namespace Vorn
