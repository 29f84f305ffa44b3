#pragma once
// Sources and a device for the sound tests: sources over a sample vector, and an output device that nobody
// pulls, so a test reads the mixer itself and sees every device the mixer makes and releases.

#include "engine/sound/AudioDevice.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/Mixer.h"
#include "engine/sound/Pcm16.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace SoundTest {

using Samples = std::vector<std::int16_t>;

// PCM from memory with a full AudioSource contract; counts its reads and rewinds.
class VectorSource : public Vorn::AudioSource {
public:
    VectorSource(std::uint32_t ch, std::uint32_t r, Samples s) : samples(std::move(s)) {
        channels = ch;
        rate = r;
    }
    int Read(std::uint8_t* buffer, int bytes) override {
        ++reads;
        const std::uint32_t length = std::uint32_t(samples.size() * 2);
        if (bytes <= 0 || position >= length)
            return 0;
        std::uint32_t count = std::uint32_t(bytes) < length - position ? std::uint32_t(bytes) : length - position;
        std::memcpy(buffer, reinterpret_cast<const std::uint8_t*>(samples.data()) + position, count);
        position += count;
        return int(count);
    }
    void Rewind() override { ++rewinds; position = 0; }
    std::uint32_t GetLength() override { return std::uint32_t(samples.size() * 2); }
    void SetPosition(std::uint32_t bytes) override { position = bytes; }
    std::uint32_t GetPosition() override { return position; }

    Samples samples;
    std::uint32_t position = 0;
    int reads = 0;
    int rewinds = 0;
};

// 0, 1, 2, ... count - 1 (times step), as interleaved samples.
inline Samples Ramp(int count, int step = 1, int start = 0) {
    Samples s(count);
    for (int i = 0; i < count; ++i)
        s[i] = std::int16_t(start + i * step);
    return s;
}

inline Samples ToSamples(const std::uint8_t* bytes, int count) {
    Samples s(count > 0 ? count / 2 : 0);
    if (!s.empty())
        std::memcpy(s.data(), bytes, s.size() * 2);
    return s;
}

// A device that records its life and lets the test pull.
class ManualDevice : public Vorn::AudioDevice {
public:
    explicit ManualDevice(const Vorn::AudioFormat& f) : AudioDevice(f) { ++created; ++live; last = this; }
    ~ManualDevice() override {
        --live;
        if (last == this)
            last = nullptr;
    }
    bool Start(Vorn::AudioStream* s) override { stream = s; ++started; return true; }
    void Control(int what, int value) override { lastControl = what * 1000 + value; }

    static Vorn::AudioDevice* Make(const Vorn::AudioFormat& f, int) { return new ManualDevice(f); }
    static Vorn::AudioDevice* Fail(const Vorn::AudioFormat&, int) { return nullptr; }
    static void ResetCounts() { created = live = started = 0; }

    Vorn::AudioStream* stream = nullptr;
    int lastControl = 0;
    static inline int created = 0;
    static inline int live = 0;
    static inline int started = 0;
    static inline ManualDevice* last = nullptr;   // the newest device while it lives
};

// Installs the manual device for the life of a test.
struct ManualDeviceScope {
    ManualDeviceScope() { ManualDevice::ResetCounts(); Vorn::Mixer::SetDeviceFactory(&ManualDevice::Make); }
    ~ManualDeviceScope() { Vorn::Mixer::SetDeviceFactory(nullptr); }
};

// Pulls `bytes` from the mixer and returns them as samples.
inline Samples Pull(Vorn::Mixer& mixer, int bytes) {
    std::vector<std::uint8_t> out(bytes);
    mixer.Read(out.data(), bytes);
    return ToSamples(out.data(), bytes);
}

} // namespace SoundTest
