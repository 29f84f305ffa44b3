#pragma once
// The engine's software mixer: one instance, held by g_mixer, owns the audio output device and is the stream
// the device's playback thread pulls. Game code adds sources as channels (paused until played), attaches
// effects to one channel or to the whole mix, and sets pause bits; the mixer mixes one block whenever the
// device has consumed the previous one, so all mixing runs on the playback thread.
//
// Threads:
//   Read                                  the device's playback thread only.
//   channel and effect operations         any thread; each takes the channel or the effect mutex.
//   SetPause, SetSuspended, DeviceControl main thread only; they release or create the device unlocked.
// Lock order on the playback thread: effect mutex, channel mutex, then a channel's own effect mutex. Other
// threads take one mixer mutex at a time, so no cycle exists.
//
// Callers keep only weak pointers to channels: the channel list holds the one lasting strong reference, so a
// channel that ends or is removed dies and its weak pointers yield null.

#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/sound/AudioChannel.h"
#include "engine/sound/AudioFormat.h"
#include "engine/sound/AudioStream.h"
#include "engine/sound/MixerConfig.h"
#include "engine/sound/EffectScale.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vorn {

class AudioDevice;
class AudioEffect;
class AudioSource;

class Mixer : public AudioStream {
public:
    // Pause bits used by the system; any set bit keeps the device released.
    enum : int {
        kPauseInactive  = 1,   // the application lost focus
        kPauseConsole   = 2,   // the developer console is shown (or a script failed to load)
        kPauseSuspended = 4,   // a movie plays
    };

    // Makes the device and starts it with this mixer as its stream. The buffer size is rounded down to whole
    // frames (at least one); only 1 and 2 channels are supported.
    Mixer(const AudioFormat& format, const MixerConfig& config);
    ~Mixer() override;

    // Fills byteCount bytes from mixed blocks and returns byteCount (silence when nothing plays).
    int Read(std::uint8_t* buffer, int byteCount) override;

    // A paused channel for the source, or null: at the channel limit without force, or when the source's
    // format cannot be converted to the mixer's (a line on the console says so).
    WeakPtr<AudioChannel> AddChannel(AudioSource* source, bool force = false);
    // AddChannel, then unpauses the channel.
    WeakPtr<AudioChannel> Play(AudioSource* source, bool force = false);
    bool RemoveChannel(AudioChannel* channel);
    void RemoveAllChannels();
    // Pauses (on) or resumes every channel whose group mask shares a bit with groupMask.
    void PauseChannels(std::uint32_t groupMask, bool on);
    // Removes every channel whose group mask shares a bit with groupMask.
    void StopChannels(std::uint32_t groupMask);
    int GetChannelCount();

    // The global effect chain, applied to the whole mix in order of addition.
    void AddEffect(AudioEffect* effect);
    bool RemoveEffect(AudioEffect* effect);

    // Sets (on) or clears bits of the pause mask; a non-zero mask releases the device, a zero mask creates one.
    void SetPause(int bits, bool on);
    void SetSuspended(bool on) { SetPause(kPauseSuspended, on); }
    int GetPauseMask() const { return pauseMask; }
    bool HasDevice() const { return device.Get() != nullptr; }
    // Passed to the device's Control when a device exists.
    void DeviceControl(int a, int b);

    AudioFormat GetFormat();
    const MixerConfig& GetConfig() const { return config; }

    // Tests replace how devices are made (null restores AudioDevice::Create). Main thread, no mixer alive.
    using DeviceFactory = AudioDevice* (*)(const AudioFormat& format, int bufferBytes);
    static void SetDeviceFactory(DeviceFactory factory);

private:
    void ApplyDeviceRule();
    void CreateDevice();
    void MixBlock(float skew);

    AudioFormat format;                       // written under the channel mutex, read by AddChannel
    MixerConfig config;
    SmartPtr<AudioDevice> device;             // main thread only
    std::vector<SmartPtr<AudioChannel>> channels;
    std::vector<SmartPtr<AudioEffect>> effects;
    std::mutex channelMutex;
    std::mutex effectMutex;
    int pauseMask = 0;                        // main thread only
    std::vector<std::uint8_t> mixBuffer;      // the last mixed block
    std::uint32_t readPosition;               // bytes of mixBuffer already handed out
    std::vector<std::uint8_t> workBuffer;     // blocks larger than the buffer (skew above 1); grows only
    MixScratch scratch;                       // shared by the channels, playback thread only
    EffectScale stretcher;
};

// The application's one mixer; null before the game creates it and after the application base releases it.
extern SmartPtr<Mixer> g_mixer;
// Scale of game time and playback speed, 1.0 at start; the console writes it, the playback thread reads it.
extern std::atomic<float> g_timeSkew;

} // namespace Vorn
