/*
 * Turns a changing list of channels into a continuous byte stream. Read hands out the last mixed
 * block and calls MixBlock once it is used up. MixBlock first works out sizes backwards, from the
 * output through the stretcher and the effects to the channels, then carries the sound forwards
 * through the same stages. Changes to the lists wait for the block being mixed and are heard from
 * a later one. Channels and unread bytes belong to the mixer and not to the device, so a device
 * made after a pause carries on from them.
 */
#include "engine/sound/Mixer.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioDevice.h"
#include "engine/sound/AudioEffect.h"
#include "engine/sound/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vorn {

SmartPtr<Mixer> g_mixer;
std::atomic<float> g_timeSkew{1.0f};

namespace {

Mixer::DeviceFactory s_deviceFactory = nullptr;

// The playback speed the mixer follows: the console may store anything, and a huge factor would make every
// block ask the channels for megabytes, so the skew is held to 1/64..8 (NaN counts as 1).
float UsableSkew(float skew) {
    // std::clamp would return a NaN unchanged, since both its comparisons are false.
    if (std::isnan(skew))
        return 1.0f;
    return std::clamp(skew, 1.0f / 64.0f, 8.0f);
}

// With 4-byte frames 4095 becomes 4092, and 3 becomes 4 so that a block is never empty.
std::uint32_t WholeFrames(std::uint32_t bytes, std::uint32_t frameBytes) {
    bytes -= bytes % frameBytes;
    return bytes ? bytes : frameBytes;
}

} // namespace

void Mixer::SetDeviceFactory(DeviceFactory factory) {
    s_deviceFactory = factory;
}

Mixer::Mixer(const AudioFormat& f, const MixerConfig& c)
    : format(f), config(c), stretcher(f, UsableSkew(g_timeSkew.load(std::memory_order_relaxed))) {
    if (format.channels != 1 && format.channels != 2) {
        ConsolePrint("Mixer: %u channels are not supported; mixing stereo", format.channels);
        format.channels = 2;
        // The stretcher was built from the refused format and has to agree with the corrected one.
        stretcher = EffectScale(format, stretcher.GetFactor());
    }
    config.bufferBytes = WholeFrames(config.bufferBytes, format.FrameBytes());
    mixBuffer.assign(config.bufferBytes, 0);
    // A position at the end marks the block as used up, so the first Read mixes before it copies.
    readPosition = config.bufferBytes;
    // Enough for every block at skew 1; larger skews grow the scratch once.
    scratch.Reserve(AudioChannel::ScratchBytes(static_cast<int>(config.bufferBytes)));
    // Must stay last: the playback thread may call Read before the constructor returns, and needs
    // the buffers and position set above.
    CreateDevice();
}

Mixer::~Mixer() {
    // The playback thread reads this object without holding a reference: it must be joined before anything goes.
    device.Reset();
    std::lock_guard<std::mutex> lockEffects(effectMutex);
    std::lock_guard<std::mutex> lockChannels(channelMutex);
    channels.clear();
    effects.clear();
}

// Without a device the mixer stays usable but nothing pulls blocks; the next SetPause that leaves
// the mask at zero tries again.
void Mixer::CreateDevice() {
    AudioDevice* made = s_deviceFactory ? s_deviceFactory(format, static_cast<int>(config.bufferBytes))
                                        : AudioDevice::Create(format, static_cast<int>(config.bufferBytes));
    device = made;
    if (!device)
        return;
    const AudioFormat played = device->GetFormat();
    if (played.channels != format.channels || played.rate != format.rate) {
        // AddChannel and GetFormat may be reading the format on other threads.
        std::lock_guard<std::mutex> lock(channelMutex);
        format = played;
    }
    device->Start(this);
}

void Mixer::ApplyDeviceRule() {
    if (pauseMask != 0)
        device.Reset();
    else if (!device)
        CreateDevice();
}

// Reasons to pause add up: with bits 1 and 2 set, clearing 1 leaves 2 and no device, and only
// clearing 2 as well creates one. Repeating a call is harmless, because an existing device is
// kept.
void Mixer::SetPause(int bits, bool on) {
    if (on)
        pauseMask |= bits;
    else
        pauseMask &= ~bits;
    ApplyDeviceRule();
}

void Mixer::DeviceControl(int a, int b) {
    if (device)
        device->Control(a, b);
}

AudioFormat Mixer::GetFormat() {
    std::lock_guard<std::mutex> lock(channelMutex);
    return format;
}

int Mixer::Read(std::uint8_t* buffer, int byteCount) {
    const float skew = UsableSkew(g_timeSkew.load(std::memory_order_relaxed));
    if (byteCount <= 0)
        return 0;
    const std::uint32_t size = config.bufferBytes;
    std::uint32_t written = 0;
    const std::uint32_t wanted = static_cast<std::uint32_t>(byteCount);
    // Copying comes before mixing, so no block is made before it is needed. With 4096-byte blocks
    // and nothing left over, a request for 6000 mixes and copies 4096, mixes again and copies
    // 1904, leaving 2192 for the next call.
    for (;;) {
        if (readPosition < size) {
            const std::uint32_t count = std::min(size - readPosition, wanted - written);
            std::memcpy(buffer + written, mixBuffer.data() + readPosition, count);
            readPosition += count;
            written += count;
            if (written == wanted)
                return byteCount;
        }
        MixBlock(skew);
        readPosition = 0;
    }
}

void Mixer::MixBlock(float skew) {
    const int size = static_cast<int>(config.bufferBytes);
    const int frameBytes = static_cast<int>(stretcher.GetFormat().FrameBytes());
    int block = size;
    if (skew != 1.0f) {
        stretcher.SetFactor(skew);
        block = stretcher.GetInputSize(size);
    } else {
        // Unstretched blocks join directly; a later stretch must not begin with a frame from long ago.
        stretcher.Reset();
    }
    int working = std::max(size, block);

    // Held to the end of the block, so the chain measured here is the chain that runs below.
    std::lock_guard<std::mutex> lockEffects(effectMutex);
    int mixSize = block;
    // The last effect's output size is known first, so each effect is asked how much input it
    // needs for what its successor wants. The largest size met becomes the room all stages share,
    // as they work in place.
    for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
        mixSize = std::max((*it)->GetInputSize(mixSize), 0);
        working = std::max(working, mixSize);
    }
    mixSize -= mixSize % frameBytes;

    std::uint8_t* target = mixBuffer.data();
    if (working != size) {
        if (workBuffer.size() < static_cast<std::size_t>(working))
            workBuffer.resize(working);   // once per new largest skew; a steady skew allocates nothing
        target = workBuffer.data();
    }
    // Clears the whole working area, not just mixSize, so bytes that no stage fills are silence
    // and not remains of an earlier block.
    std::memset(target, 0, working);

    {
        std::lock_guard<std::mutex> lockChannels(channelMutex);
        for (std::size_t i = 0; i < channels.size();) {
            // A short count means the channel has ended; what it mixed stays in this block. After
            // the erase, i already names the next channel.
            if (channels[i]->Mix(target, mixSize, scratch) < mixSize)
                channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    int produced = mixSize;
    for (std::size_t i = 0; i < effects.size();) {
        // The count one effect returns is the input size of the next, so it is held to the buffer.
        // An effect that finishes has still shaped this block.
        produced = std::clamp(effects[i]->Process(target, working, produced), 0, working);
        if (effects[i]->IsFinished())
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }

    if (skew != 1.0f)
        stretcher.Process(target, working, produced);
    // working is at least size, so the copy stays inside the work buffer.
    if (target != mixBuffer.data())
        std::memcpy(mixBuffer.data(), target, size);
}

WeakPtr<AudioChannel> Mixer::AddChannel(AudioSource* source, bool force) {
    if (!source)
        return nullptr;
    // Declared before the lock, so a source that nobody else holds is destroyed after the unlock
    // when the request is refused.
    SmartPtr<AudioSource> hold(source);
    std::lock_guard<std::mutex> lock(channelMutex);
    if (!force && channels.size() >= config.maxChannels)
        return nullptr;
    if (!AudioChannel::CanConvert(format, source->GetFormat())) {
        ConsolePrint("Mixer: cannot play a sound of %u channels at %u Hz in a mix of %u channels at %u Hz",
                     source->GetChannels(), source->GetRate(), format.channels, format.rate);
        return nullptr;
    }
    SmartPtr<AudioChannel> channel(new AudioChannel(format, source));
    channels.push_back(channel);
    return WeakPtr<AudioChannel>(channel.Get());
}

WeakPtr<AudioChannel> Mixer::Play(AudioSource* source, bool force) {
    WeakPtr<AudioChannel> weak = AddChannel(source, force);
    // The channel lock is already released here, so another thread may have removed the channel;
    // Lock then yields null.
    if (SmartPtr<AudioChannel> channel = weak.Lock())
        channel->paused = false;
    return weak;
}

bool Mixer::RemoveChannel(AudioChannel* channel) {
    SmartPtr<AudioChannel> released;   // dies after the unlock, so a source's teardown does not hold up a block
    std::lock_guard<std::mutex> lock(channelMutex);
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        if (it->Get() == channel) {
            released = std::move(*it);
            channels.erase(it);
            return true;
        }
    }
    return false;
}

void Mixer::RemoveAllChannels() {
    // Locals die in reverse order, so the lock is released first and the channels are destroyed
    // without holding up the playback thread.
    std::vector<SmartPtr<AudioChannel>> released;
    std::lock_guard<std::mutex> lock(channelMutex);
    released.swap(channels);
}

void Mixer::PauseChannels(std::uint32_t groupMask, bool on) {
    std::lock_guard<std::mutex> lock(channelMutex);
    for (const SmartPtr<AudioChannel>& channel : channels) {
        // A channel with group mask 0 matches no request, not even one with all bits set.
        if (channel->groupMask.load(std::memory_order_relaxed) & groupMask)
            channel->paused = on;
    }
}

void Mixer::StopChannels(std::uint32_t groupMask) {
    std::vector<SmartPtr<AudioChannel>> released;
    std::lock_guard<std::mutex> lock(channelMutex);
    for (std::size_t i = 0; i < channels.size();) {
        if (channels[i]->groupMask.load(std::memory_order_relaxed) & groupMask) {
            // Moved out, not destroyed here, for the same reason as in RemoveAllChannels.
            released.push_back(std::move(channels[i]));
            channels.erase(channels.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Paused channels count too, here and towards the limit in AddChannel.
int Mixer::GetChannelCount() {
    std::lock_guard<std::mutex> lock(channelMutex);
    return static_cast<int>(channels.size());
}

void Mixer::AddEffect(AudioEffect* effect) {
    if (!effect)
        return;
    std::lock_guard<std::mutex> lock(effectMutex);
    effects.emplace_back(effect);
}

// Takes out the first entry only; an effect added twice runs twice per block and needs two calls.
bool Mixer::RemoveEffect(AudioEffect* effect) {
    SmartPtr<AudioEffect> released;
    std::lock_guard<std::mutex> lock(effectMutex);
    for (auto it = effects.begin(); it != effects.end(); ++it) {
        if (it->Get() == effect) {
            released = std::move(*it);
            effects.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace Vorn
