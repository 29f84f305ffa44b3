#pragma once
// Everything the mixer can play: a pull source of signed 16-bit PCM with a fixed channel count and rate, a byte
// position and, where it can tell, a length. Audio interfaces count bytes; a Read that returns fewer bytes than
// asked has reached the end of the data.
//
// Sources are made on a loading thread or the main thread and then read by one thread at a time (once playing,
// only by the playback thread inside the mixer's channel mutex). A source is not safe for concurrent use.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/sound/AudioFormat.h"

#include <cstdint>

namespace Vorn {

class AudioSource : public RefCounter, public WeakRefCounter {
public:
    ~AudioSource() override = default;

    // Writes up to `bytes` bytes at the current position and advances it; fewer means the end of the data.
    virtual int Read(std::uint8_t* buffer, int bytes) = 0;
    // Back to position 0.
    virtual void Rewind() = 0;
    // Total PCM bytes; 0 when the source cannot tell.
    virtual std::uint32_t GetLength() = 0;
    virtual void SetPosition(std::uint32_t bytes) = 0;
    virtual std::uint32_t GetPosition() = 0;

    std::uint32_t GetChannels() const { return channels; }
    std::uint32_t GetRate() const { return rate; }
    AudioFormat GetFormat() const { return AudioFormat{channels, rate}; }

    // Opens a sound file by the end of its path (case-sensitive): ".wav", ".ogg" (streamed from the file), ".xm",
    // ".rtac". Null for any other ending or a file that cannot be read. With preload the sound is decoded into
    // an AudioBuffer and that is returned instead.
    static SmartPtr<AudioSource> Create(const char* path, bool preload = false);
    // For a path ending ".ogg": an Ogg source over the cached file (compressed bytes kept in memory, decoded
    // while playing). Null for any other path.
    static SmartPtr<AudioSource> CreateCached(const char* path);

protected:
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
};

} // namespace Vorn
