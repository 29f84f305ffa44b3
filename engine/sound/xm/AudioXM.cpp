#include "engine/sound/xm/AudioXM.h"

#include "engine/sound/AudioDecoderRegistry.h"

#include <cstring>

namespace Vorn {

namespace {

SmartPtr<AudioSource> LoadXmSource(const char* path) { return SmartPtr<AudioSource>(AudioXM::Load(path)); }

} // namespace

VORN_AUDIO_DECODER(xm, ".xm", &LoadXmSource, nullptr);

AudioXM* AudioXM::Load(const char* path) {
    auto song = std::make_unique<ModulePlayer::CModuleSong>();
    if (!song->Load(path))
        return nullptr;
    return new AudioXM(song.release());
}

AudioXM::AudioXM(ModulePlayer::CModuleSong* s) : song(s), player(std::make_unique<ModulePlayer::ModulePlayer>()) {
    player->Play(song.get());
    player->SetOrderRange(-1, -1);
    channels = 1;
    rate = ModulePlayer::ModulePlayer::kRate;
}

AudioXM::~AudioXM() {
    player.reset();
    song.reset();
}

int AudioXM::Read(std::uint8_t* buffer, int bytes) {
    if (!buffer || bytes <= 0 || !player->IsPlaying())
        return 0;
    // Rendered through a small aligned block: the caller's buffer need not be aligned for 16-bit samples.
    std::int16_t block[512];
    int done = 0;
    const int samples = bytes / 2;
    while (done < samples) {
        const int n = samples - done < 512 ? samples - done : 512;
        player->Render(block, n);
        std::memcpy(buffer + 2 * done, block, std::size_t(n) * 2);
        done += n;
    }
    // An odd request gets a silent last byte rather than a short count, which would end the channel.
    if (bytes & 1)
        buffer[bytes - 1] = 0;
    return bytes;
}

} // namespace Vorn
