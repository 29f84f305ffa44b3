#pragma once
// The audio set-up a device model gets. The tablet's low-end models (codes 29, 30, 37, 38) mixed mono at
// 11025 Hz without stereo widening; models 29 to 33 could vibrate. The desktop always reports model 0: full
// stereo at 44.1 kHz with widening, no vibration flag. Any thread.

#include <cstdint>

namespace KrellixAI {

struct AudioProfile {
    std::uint32_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t bufferBytes = 4096;
    bool wideStereo = true;
    bool reducedAudio = false;   // "/internal/reduvero"
    bool vibration = false;      // "/internal/vibra"

    static AudioProfile ForDeviceModel(int code) {
        AudioProfile profile;
        if (code == 29 || code == 30 || code == 37 || code == 38) {
            profile.channels = 1;
            profile.rate = 11025;
            profile.bufferBytes = 2048;
            profile.wideStereo = false;
            profile.reducedAudio = true;
        }
        profile.vibration = code >= 29 && code <= 33;
        return profile;
    }
};

} // namespace KrellixAI
