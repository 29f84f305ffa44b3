#pragma once
// The audio output device: turns a pull stream (the mixer) into sound. Create opens the platform's PCM output
// for a format; Start hands it the stream and starts the playback thread, which asks the stream for one buffer
// at a time and writes it to the PCM output, paced by the output's blocking write. Releasing the device stops
// and joins that thread and closes the output; a device is started once, and every resume of output makes a
// new one.
//
// The device holds its stream only weakly and never takes a strong reference on the audio thread (the audio
// thread must never be the one that destroys the mixer). So the stream must outlive the started device: its
// owner releases the device before the stream dies (the mixer does so first thing in its destructor).
//
// Threads: create, start and release on the main thread; the stream's Read runs on the playback thread.

#include "engine/base/RefCounter.h"
#include "engine/sound/AudioFormat.h"
#include "engine/sound/MixerConfig.h"

namespace Vorn {

class AudioStream;

class AudioDevice : public RefCounter {
public:
    // A new device (count 0) that writes buffers of bufferBytes in the given format; null with a console line
    // when the format or the size is unusable (no channels or rate, a size that is not whole frames). A device
    // whose PCM output cannot be opened is still made: it pulls at real-time pace and discards the sound.
    static AudioDevice* Create(const AudioFormat& format, int bufferBytes);
    // The same with the buffer size of the mixer's configuration.
    static AudioDevice* Create(const AudioFormat& format, const MixerConfig& config);

    ~AudioDevice() override = default;

    // Starts pulling from stream (null: pulls nothing until the device is released). True when the playback
    // thread runs; false when it could not be made or the device was started before.
    virtual bool Start(AudioStream* stream) = 0;
    // Device-specific control; no device of this platform has any.
    virtual void Control(int what, int value) = 0;

    // The format the device plays: the one it was created with.
    const AudioFormat& GetFormat() const { return format; }

protected:
    explicit AudioDevice(const AudioFormat& f) : format(f) {}

    AudioFormat format;
};

} // namespace Vorn
