#pragma once
// One playing source inside the mixer: reads its source (rewinding it when looping), converts the source's rate
// and channel count to the mixer's format by fixed integer ratios, runs its own effect chain and adds the result
// into the mixer's block with 16-bit saturation.
//
// 1 or 2 channels at a rate 4, 2, 1, 1/2 or 1/4 times the mixer's (11025, 22050 and 44100 Hz among
// themselves) convert exactly; CanConvert tells beforehand and the mixer refuses anything else rather than play
// it wrong. Channels are made only by the mixer; the rest of the system holds weak
// pointers and writes the loop, paused and groupMask fields (atomics, taken up at the next block) and the
// effect list (under the channel's effect mutex). Mix and ReadConverted run on the playback thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/sound/AudioFormat.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vorn {

class AudioEffect;
class AudioSource;

// Working space of the channels of one mixer: output part plus up to 8 times as much input. It grows to the
// largest request and never shrinks. Playback thread only.
class MixScratch {
public:
    std::uint8_t* Reserve(std::size_t bytes) {
        if (storage.size() < bytes)
            storage.resize(bytes);
        return storage.data();
    }
    std::size_t GetCapacity() const { return storage.size(); }

private:
    std::vector<std::uint8_t> storage;
};

class AudioChannel : public RefCounter, public WeakRefCounter {
public:
    // True when a source of sourceFormat can be played by a mixer of mixerFormat.
    static bool CanConvert(const AudioFormat& mixerFormat, const AudioFormat& sourceFormat);
    // Scratch bytes Mix needs for a request of `bytes`.
    static std::size_t ScratchBytes(int bytes) { return std::size_t(bytes) * 9 + 64; }

    // The source must be convertible (CanConvert); the channel starts paused.
    AudioChannel(const AudioFormat& mixerFormat, AudioSource* source);
    ~AudioChannel() override;

    // Adds the channel's next `bytes` into block. Returns the bytes produced; fewer than asked means the channel
    // has ended. A paused channel returns `bytes` without reading its source.
    int Mix(std::uint8_t* block, int bytes, MixScratch& scratch);
    // Reads the source (with looping) and converts `bytes` of output into destination. inputArea holds the
    // source data on its way and must not overlap destination: 8 × bytes + 32 bytes at least.
    int ReadConverted(std::uint8_t* destination, int bytes, std::uint8_t* inputArea);

    void AddEffect(AudioEffect* effect);
    bool RemoveEffect(AudioEffect* effect);

    AudioSource* GetSource() const { return source.Get(); }

    std::atomic<bool> loop{false};               // rewind the source at its end; the channel never ends by itself
    std::atomic<bool> paused{true};              // neither advances nor ends while set
    std::atomic<std::uint32_t> groupMask{0};     // matched by Mixer::PauseChannels and Mixer::StopChannels

private:
    using Converter = void (*)(const std::uint8_t* in, std::uint8_t* out, int units);

    int ReadSource(std::uint8_t* into, int bytes);

    SmartPtr<AudioSource> source;
    Converter converter = nullptr;     // null: the source is read straight into the destination
    int inUnit = 2;                    // bytes of source data one conversion step takes
    int outUnit = 2;                   // bytes of output it writes
    int sourceFrame = 2;               // bytes of one source frame
    std::vector<SmartPtr<AudioEffect>> effects;
    std::mutex effectMutex;
    // Output of the last conversion step that did not fit the previous request; it begins the next one, so a
    // request that splits a step neither repeats nor drops samples.
    std::uint8_t held[16] = {};
    int heldOffset = 0;
    int heldBytes = 0;
};

} // namespace Vorn
