#include "engine/sound/AudioStereoExpand.h"

#include "engine/sound/Pcm16.h"

#include <algorithm>

namespace Vorn {

AudioStereoExpand::AudioStereoExpand(AudioSource* mono) : source(mono) {
    channels = 2;
    rate = source->GetRate();
}

int AudioStereoExpand::Read(std::uint8_t* buffer, int bytes) {
    if (source->GetChannels() != 1)
        return source->Read(buffer, bytes);
    bytes &= ~3;
    if (bytes <= 0)
        return 0;
    const int half = bytes / 2;
    // The mono samples land in the upper half; expanding forward writes frame k over bytes 4k..4k+3, which
    // never reaches a sample (at half + 2k) before it has been read.
    int got = std::clamp(source->Read(buffer + half, half), 0, half);
    got &= ~1;
    const int samples = got / 2;
    for (int k = 0; k < samples; ++k) {
        const int sample = Pcm16::Get(buffer + half, k);
        Pcm16::Set(buffer, 2 * k, sample);
        Pcm16::Set(buffer, 2 * k + 1, sample);
    }
    return got * 2;
}

} // namespace Vorn
