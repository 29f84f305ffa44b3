/*
 * Gives each user of a shared source its own position: Read seeks the source only when it stands
 * elsewhere, then advances by the bytes delivered.
 */
#include "engine/sound/AudioPosition.h"

namespace Vorn {

AudioPosition::AudioPosition(AudioSource* s) : shared(s) {
    channels = shared->GetChannels();
    rate = shared->GetRate();
}

int AudioPosition::Read(std::uint8_t* buffer, int bytes) {
    if (shared->GetPosition() != position)
        shared->SetPosition(position);
    const int count = shared->Read(buffer, bytes);
    if (count > 0)
        position += static_cast<std::uint32_t>(count);
    return count;
}

} // namespace Vorn
