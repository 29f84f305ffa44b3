// Opens arbitrary bytes as an Ogg Vorbis stream through Tremor and decodes it (bounded), with seeks.
#include "engine/sound/AudioOgg.h"
#include "engine/vfs/CachedFile.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // CachedFile takes its length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<std::size_t>(INT_MAX))
        return 0;
    Vorn::SmartPtr<Vorn::CachedFile> file(new Vorn::CachedFile(data, static_cast<int>(size), false));
    Vorn::SmartPtr<Vorn::AudioOgg> sound = Vorn::AudioOgg::FromStream(file);
    if (!sound)
        return 0;
    std::vector<std::uint8_t> out(4096);
    int total = 0;
    // A small input may decode to far more data, so decoding stops once 4 MiB have come out. The
    // cap is tested before each read, so the last read may carry the total past it.
    for (int got; total < (4 << 20) && (got = sound->Read(out.data(), 4096)) > 0;)
        total += got;
    const std::uint32_t length = sound->GetLength();
    // length / 3 need not fall on a sample boundary: a length of 1000 gives 333.
    for (std::uint32_t p : {0u, 4u, length / 3, length}) {
        sound->SetPosition(p);
        sound->GetPosition();
        sound->Read(out.data(), 1000);
    }
    sound->Rewind();
    sound->Read(out.data(), 7);
    return 0;
}
