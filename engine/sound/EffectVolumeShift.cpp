#include "engine/sound/EffectVolumeShift.h"

#include "engine/sound/Pcm16.h"

namespace Vorn {

int EffectVolumeShift::Process(std::uint8_t* buffer, int capacity, int bytes) {
    int count = shift.load(std::memory_order_relaxed);
    if (count <= 0)
        return bytes;
    if (count > 15)
        count = 15;   // a 16-bit sample shifted by 15 is already 0 or -1
    const int samples = bytes / 2;
    for (int i = 0; i < samples; ++i)
        Pcm16::Set(buffer, i, Pcm16::Get(buffer, i) >> count);
    return bytes;
}

} // namespace Vorn
