/*
 * Plays Ogg Vorbis by giving Tremor four callbacks onto a SeekableStream and decoding during Read.
 * The loaders open a file and go through FromStream, which returns the new object only if Open
 * accepts the stream. Open must succeed before any reading or seeking, since it fills the decoder
 * state, channels and rate. Positions are bytes of decoded PCM for the caller and frames for
 * Tremor. Damage sets a flag that makes Read return 0 until a seek succeeds.
 */
#include "engine/sound/AudioOgg.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioDecoderRegistry.h"
#include "engine/vfs/File.h"
#include "engine/vfs/Vfs.h"

#include <climits>
#include <cstring>

namespace Vorn {

namespace {

SmartPtr<AudioSource> LoadSource(const char* path) {
    // The temporary keeps its reference until the new pointer has taken one, so the sound survives
    // the change of pointer type.
    return SmartPtr<AudioSource>(AudioOgg::Load(path).Get());
}

SmartPtr<AudioSource> LoadCachedSource(const char* path) {
    return SmartPtr<AudioSource>(AudioOgg::LoadCached(path).Get());
}

} // namespace

VORN_AUDIO_DECODER(ogg, ".ogg", &LoadSource, &LoadCachedSource);

// Follows fread: the result counts whole elements, and 0 stands for the end and for a read error
// alike. The request is cut to INT_MAX because the stream takes an int.
size_t AudioOgg::ReadCallback(void* buffer, size_t elementSize, size_t count, void* stream) {
    if (elementSize == 0 || count == 0)
        return 0;
    const size_t wanted = elementSize * count;
    const int ask = wanted > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(wanted);
    const int got = static_cast<SeekableStream*>(stream)->Read(buffer, ask);
    return got > 0 ? static_cast<size_t>(got) / elementSize : 0;
}

int AudioOgg::SeekCallback(void* stream, ogg_int64_t offset, int whence) {
    // The decoder relies on -1 for a seek that cannot be made.
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    const int from = whence == SEEK_SET ? SeekableStream::kSeekSet
                                        : (whence == SEEK_CUR ? SeekableStream::kSeekCurrent : SeekableStream::kSeekEnd);
    return static_cast<SeekableStream*>(stream)->Seek(static_cast<int>(offset), from) ? 0 : -1;
}

int AudioOgg::CloseCallback(void*) {
    return 0;   // the source releases its file itself
}

long AudioOgg::TellCallback(void* stream) {
    return static_cast<SeekableStream*>(stream)->Tell();
}

SmartPtr<AudioOgg> AudioOgg::Load(const char* path) {
    SmartPtr<File> file(OpenFile(path));
    if (!file) {
        ConsolePrint("ogg: cannot open %s", path ? path : "(null)");
        return nullptr;
    }
    SmartPtr<AudioOgg> sound = FromStream(file);
    if (!sound)
        ConsolePrint("ogg: %s refused", path);
    return sound;
}

SmartPtr<AudioOgg> AudioOgg::LoadCached(const char* path) {
    SmartPtr<File> file(OpenCachedFile(path));
    if (!file) {
        ConsolePrint("ogg: cannot open %s", path ? path : "(null)");
        return nullptr;
    }
    SmartPtr<AudioOgg> sound = FromStream(file);
    if (!sound)
        ConsolePrint("ogg: %s refused", path);
    return sound;
}

SmartPtr<AudioOgg> AudioOgg::FromStream(SeekableStream* stream) {
    SmartPtr<SeekableStream> hold(stream);
    if (!stream)
        return nullptr;
    SmartPtr<AudioOgg> sound(new AudioOgg(stream));
    if (!sound->Open())
        return nullptr;
    return sound;
}

AudioOgg::AudioOgg(SeekableStream* stream) : file(stream) {
    std::memset(&state, 0, sizeof state);
}

bool AudioOgg::Open() {
    if (!file->Seek(0, SeekableStream::kSeekSet))
        return false;
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    const int result = ov_open_callbacks(file.Get(), &state, nullptr, 0, callbacks);
    if (result != 0) {
        ConsolePrint("ogg: not an Ogg Vorbis stream (%d)", result);
        return false;
    }
    // Set before the format checks, so that the destructor still clears the decoder of a stream
    // refused below.
    opened = true;
    const vorbis_info* info = ov_info(&state, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0) {
        ConsolePrint("ogg: %d channels at %ld Hz are not supported", info ? info->channels : 0, info ? info->rate : 0L);
        return false;
    }
    channels = static_cast<std::uint32_t>(info->channels);
    rate = static_cast<std::uint32_t>(info->rate);
    return IsChainUniform() && StartAtFirstLink();
}

// Compares against the channels and rate members, so Open fills them first; a single link passes
// without a comparison.
bool AudioOgg::IsChainUniform() {
    // A source has one format for its whole length; converting between links is not worth it for game sounds.
    const long links = ov_streams(&state);
    for (long link = 1; link < links; ++link) {
        const vorbis_info* info = ov_info(&state, static_cast<int>(link));
        if (!info || static_cast<std::uint32_t>(info->channels) != channels ||
            static_cast<std::uint32_t>(info->rate) != rate) {
            ConsolePrint("ogg: link %ld of the chained stream has %d channels at %ld Hz, the first %u at %u Hz;"
                         " refused", link, info ? info->channels : 0, info ? info->rate : 0L, channels, rate);
            return false;
        }
    }
    return true;
}

bool AudioOgg::StartAtFirstLink() {
    // Tremor leaves a chained stream positioned in its last link after opening it.
    if (ov_streams(&state) > 1 && ov_pcm_seek(&state, 0) != 0) {
        ConsolePrint("ogg: cannot go to the start of the chained stream");
        return false;
    }
    return true;
}

AudioOgg::~AudioOgg() {
    // The destructor body runs before the members are released, so the stream still exists while
    // Tremor clears its state.
    if (opened)
        ov_clear(&state);
}

int AudioOgg::Read(std::uint8_t* buffer, int bytes) {
    const int frameBytes = static_cast<int>(channels) * 2;
    if (failed || bytes <= 0)
        return 0;
    // In stereo 4099 bytes become 4096; a request below one frame becomes 0 and returns 0.
    bytes -= bytes % frameBytes;
    int total = 0;
    while (total < bytes) {
        int section = 0;
        // ov_read may deliver less than asked, so the loop goes on until the buffer is full or the
        // stream ends. The link number in section is not needed, as the links share one format.
        const long got = ov_read(&state, reinterpret_cast<char*>(buffer + total), bytes - total, &section);
        if (got == 0)
            break;
        if (got < 0) {
            // A hole or a damaged page: playing on would jump or click, so the sound ends here.
            ConsolePrint("ogg: the stream is damaged (%ld); playback ends", got);
            // What was decoded before the damage is still returned; the following reads give 0.
            failed = true;
            break;
        }
        total += static_cast<int>(got);
    }
    return total;
}

void AudioOgg::Rewind() {
    SetPosition(0);
}

std::uint32_t AudioOgg::GetLength() {
    const ogg_int64_t frames = ov_pcm_total(&state, -1);
    if (frames <= 0)
        return 0;
    // Computed in 64 bits and then capped: at 44100 Hz stereo, 176400 bytes a second, the cap is
    // reached after about 6.8 hours.
    const ogg_int64_t bytes = frames * channels * 2;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
}

void AudioOgg::SetPosition(std::uint32_t bytes) {
    // The division drops a partial frame: byte 4099 in stereo goes to frame 1024. Only a seek that
    // works clears the damage flag, so a damaged sound can be rewound and played again up to the
    // damage.
    if (ov_pcm_seek(&state, bytes / (channels * 2)) == 0)
        failed = false;
}

std::uint32_t AudioOgg::GetPosition() {
    const ogg_int64_t frames = ov_pcm_tell(&state);
    // A negative result is an error code and is reported as position 0.
    if (frames <= 0)
        return 0;
    const ogg_int64_t bytes = frames * channels * 2;
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(bytes);
}

} // namespace Vorn
