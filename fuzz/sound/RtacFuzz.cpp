// Loads arbitrary bytes as an .rtac file, then decodes it whole, in odd-sized reads and after seeks.
#include "engine/sound/AudioRTAC.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Vorn::SmartPtr<Vorn::AudioRTAC> sound = Vorn::AudioRTAC::FromMemory(data, size);
    if (!sound)
        return 0;
    std::vector<std::uint8_t> out(4099);
    const std::uint32_t length = sound->GetLength();
    for (int got; (got = sound->Read(out.data(), 4099)) > 0;) {
    }
    const std::uint32_t seeds[] = {0, 2, 62, 64, 66, 130, length / 2, length - 2, length, length + 64};
    for (std::uint32_t p : seeds) {
        sound->SetPosition(p);
        sound->Read(out.data(), 7);
        sound->Read(out.data(), 130);
    }
    sound->Rewind();
    sound->Read(out.data(), 2);
    // What decodes must encode again.
    Vorn::SmartPtr<Vorn::AudioRTAC> again = Vorn::AudioRTAC::Encode(sound);
    return 0;
}
