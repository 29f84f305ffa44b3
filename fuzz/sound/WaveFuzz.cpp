// Parses arbitrary bytes as a WAVE file, then reads the data whole, in odd-sized reads and after seeks.
#include "engine/sound/AudioWave.h"
#include "engine/vfs/CachedFile.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        return 0;
    Vorn::SmartPtr<Vorn::CachedFile> file(new Vorn::CachedFile(data, static_cast<int>(size), false));
    Vorn::SmartPtr<Vorn::AudioWave> sound = Vorn::AudioWave::FromStream(file);
    if (!sound)
        return 0;
    std::vector<std::uint8_t> out(4099);
    // The work is all in the condition: the loop ends when Read returns 0 or less. 4099 is odd, so
    // a full read stops inside a 16-bit sample.
    for (int got; (got = sound->Read(out.data(), 4099)) > 0;) {
    }
    const std::uint32_t length = sound->GetLength();
    // For a length of 100 these are 0, 1, 2, 3, 50, 99, 100 and 108. For a length of 0, length - 1
    // wraps to 4294967295, far past the end.
    for (std::uint32_t p : {0u, 1u, 2u, 3u, length / 2, length - 1, length, length + 8}) {
        sound->SetPosition(p);
        sound->Read(out.data(), 5);
        sound->Read(out.data(), 64);
    }
    sound->Rewind();
    sound->Read(out.data(), 4099);
    return 0;
}
