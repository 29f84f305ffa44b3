/*
 * Keeps PCM bytes in one heap block and serves them by copying from a position that each Read
 * moves forward.
 */
#include "engine/sound/AudioBuffer.h"

#include "engine/base/Console.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace Vorn {

SmartPtr<AudioBuffer> AudioBuffer::FromSource(AudioSource* source) {
    if (!source)
        return nullptr;
    std::uint32_t length = source->GetLength();
    if (length > static_cast<std::uint32_t>(INT_MAX))
        length = INT_MAX;   // one Read counts in int
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[length ? length : 1]);
    if (!bytes) {
        ConsolePrint("AudioBuffer: cannot hold %u bytes of sound", length);
        return nullptr;
    }
    // The clamp keeps a negative or oversized result from becoming the length. If 1000 bytes were
    // announced and 600 arrived, the buffer's length is 600.
    const int got = length ? std::clamp(source->Read(bytes.get(), static_cast<int>(length)), 0, int(length)) : 0;
    return SmartPtr<AudioBuffer>(new AudioBuffer(source->GetFormat(), std::move(bytes), std::uint32_t(got)));
}

AudioBuffer::AudioBuffer(const AudioFormat& format, std::unique_ptr<std::uint8_t[]> d, std::uint32_t len)
    : data(std::move(d)), length(len) {
    channels = format.channels;
    rate = format.rate;
}

AudioBuffer::AudioBuffer(const AudioFormat& format, const std::uint8_t* bytes, std::uint32_t len)
    : data(new std::uint8_t[len ? len : 1]), length(len) {
    channels = format.channels;
    rate = format.rate;
    // With len 0 the bytes pointer is not touched, so it may be null then.
    if (len)
        std::memcpy(data.get(), bytes, len);
}

int AudioBuffer::Read(std::uint8_t* buffer, int bytes) {
    // This check also keeps the unsigned subtraction below from wrapping. With length 1000 and
    // position 900, a request for 300 copies 100, and the next one returns 0.
    if (bytes <= 0 || position >= length)
        return 0;
    const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes), length - position);
    std::memcpy(buffer, data.get() + position, count);
    position += count;
    return static_cast<int>(count);
}

} // namespace Vorn
