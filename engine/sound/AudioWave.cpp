/*
 * Plays integer PCM from a RIFF WAVE stream, converting it to 16 bits as it is read. FromStream
 * has ParseHeader walk the chunks and leave the stream at the first data byte, so playback can
 * start without a seek. From then on Read and SetPosition move the stream and position together.
 * Position counts 16-bit output bytes while stream offsets count stored bytes, so the two advance
 * at different rates unless the samples are 16-bit. Read relies on the stream's own place, so
 * nothing else may move the stream while the source is in use.
 */
#include "engine/sound/AudioWave.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioDecoderRegistry.h"
#include "engine/sound/Pcm16.h"
#include "engine/vfs/File.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace Vorn {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Each byte is widened to unsigned before the shift, because a top byte of 128 or more shifted by
// 24 would not fit an int. Assembling bytes also works for any host byte order and alignment.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Only the file's side is upper-cased, so name must be given in capitals: "fmt " in the file
// matches "FMT " here.
bool IdIs(const std::uint8_t* id, const char* name) {
    for (int i = 0; i < 4; ++i) {
        if (std::toupper(id[i]) != name[i])
            return false;
    }
    return true;
}

bool ReadExactly(SeekableStream* stream, void* buffer, int count) {
    return stream->Read(buffer, count) == count;
}

bool ParseFormat(const std::uint8_t* body, std::uint32_t size, AudioWave::Header* header) {
    if (size < 16) {
        ConsolePrint("wave: the fmt chunk is too short");
        return false;
    }
    std::uint16_t tag = U16(body);
    // A body of 40 bytes holds the whole GUID; with a shorter one the tag stays 0xFFFE and is
    // refused below.
    if (tag == kFormatExtensible && size >= 40)
        tag = U16(body + 24);   // the sub-format GUID begins with the plain format tag
    const std::uint32_t channels = U16(body + 2);
    const std::uint32_t rate = U32(body + 4);
    const std::uint32_t blockAlign = U16(body + 12);
    const std::uint32_t bits = U16(body + 14);
    if (tag != kFormatPcm) {
        ConsolePrint("wave: format %u is not integer PCM", tag);
        return false;
    }
    if (channels != 1 && channels != 2) {
        ConsolePrint("wave: %u channels are not supported", channels);
        return false;
    }
    if (rate == 0) {
        ConsolePrint("wave: the rate is 0");
        return false;
    }
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        ConsolePrint("wave: %u-bit samples are not supported", bits);
        return false;
    }
    // Reading steps through the data by bits / 8 per sample with no padding, so a frame must be
    // exactly that big: 24-bit stereo needs 6, and a block align of 8 is refused.
    if (blockAlign != channels * bits / 8) {
        ConsolePrint("wave: block align %u does not match %u channels of %u bits", blockAlign, channels, bits);
        return false;
    }
    header->channels = channels;
    header->rate = rate;
    header->bitsPerSample = bits;
    return true;
}

SmartPtr<AudioSource> LoadSource(const char* path) {
    return SmartPtr<AudioSource>(AudioWave::Load(path).Get());
}

} // namespace

VORN_AUDIO_DECODER(wav, ".wav", &LoadSource, nullptr);

bool AudioWave::ParseHeader(SeekableStream* stream, Header* header) {
    if (!stream || !header || !stream->Seek(0, SeekableStream::kSeekSet))
        return false;
    const std::int64_t fileLength = stream->Length();
    std::uint8_t riff[12];
    if (!ReadExactly(stream, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        ConsolePrint("wave: not a RIFF WAVE file");
        return false;
    }
    bool haveFormat = false;
    // Kept equal to the stream offset by hand at every step, since dataStart is taken from it.
    std::int64_t at = 12;
    for (;;) {
        std::uint8_t chunk[8];
        if (!ReadExactly(stream, chunk, 8)) {
            ConsolePrint(haveFormat ? "wave: no data chunk" : "wave: no fmt chunk");
            return false;
        }
        const std::uint32_t size = U32(chunk + 4);
        at += 8;
        if (IdIs(chunk, "FMT ")) {
            std::uint8_t body[40] = {};
            // At most 40 bytes are kept, but ParseFormat gets the full size so it can tell how
            // much the chunk really held.
            const std::uint32_t take = std::min<std::uint32_t>(size, sizeof body);
            if (!ReadExactly(stream, body, static_cast<int>(take)) || !ParseFormat(body, size, header))
                return false;
            haveFormat = true;
            at += take;
            // Taking off what was read gives the body's start again, from which the full size and
            // its pad byte are skipped: a body at 20 goes on at 38 for size 18 and also for size
            // 17.
            const std::int64_t next = at - take + size + (size & 1);
            if (next > fileLength || !stream->Seek(static_cast<int>(next), SeekableStream::kSeekSet)) {
                ConsolePrint("wave: the fmt chunk runs past the end of the file");
                return false;
            }
            at = next;
        } else if (IdIs(chunk, "DATA")) {
            if (!haveFormat) {
                ConsolePrint("wave: the data chunk comes before the fmt chunk");
                return false;
            }
            if (at + size > fileLength) {
                ConsolePrint("wave: the file is truncated (%lld of %u data bytes)",
                             static_cast<long long>(fileLength - at), size);
                return false;
            }
            const std::uint32_t frameBytes = header->channels * header->bitsPerSample / 8;
            header->dataStart = static_cast<std::uint32_t>(at);
            // A partial last frame is dropped: with 4-byte frames, 1003 bytes become 1000. The
            // divisor is not 0, because ParseFormat has accepted the channels and bits by now.
            header->dataSize = size - size % frameBytes;
            if (header->dataSize == 0) {
                ConsolePrint("wave: the data chunk is empty");
                return false;
            }
            return true;
        } else {
            const std::int64_t next = at + size + (size & 1);   // RIFF pads odd-sized chunks to even
            if (next > fileLength || !stream->Seek(static_cast<int>(next), SeekableStream::kSeekSet)) {
                ConsolePrint("wave: a chunk runs past the end of the file before the data");
                return false;
            }
            at = next;
        }
    }
}

SmartPtr<AudioWave> AudioWave::Load(const char* path) {
    SmartPtr<File> file(OpenFile(path));
    if (!file) {
        ConsolePrint("wave: cannot open %s", path ? path : "(null)");
        return nullptr;
    }
    SmartPtr<AudioWave> sound = FromStream(file);
    if (!sound)
        ConsolePrint("wave: %s refused", path);
    return sound;
}

SmartPtr<AudioWave> AudioWave::FromStream(SeekableStream* stream) {
    // Keeps the stream referenced while it is parsed; on success the new source takes its own
    // reference before this one goes.
    SmartPtr<SeekableStream> hold(stream);
    Header header;
    if (!ParseHeader(stream, &header))
        return nullptr;
    return SmartPtr<AudioWave>(new AudioWave(stream, header));
}

AudioWave::AudioWave(SeekableStream* stream, const Header& h)
    : file(stream), header(h), bytesPerSample(h.bitsPerSample / 8) {
    channels = h.channels;
    rate = h.rate;
    // Dividing first gives the sample count, each sample becoming 2 bytes: 600 bytes of 24-bit
    // data are 200 samples, so 400 output bytes.
    length = h.dataSize / bytesPerSample * 2;
}

void AudioWave::SetPosition(std::uint32_t bytes) {
    const std::uint32_t frameBytes = channels * 2;
    bytes = std::min(bytes, length);
    bytes -= bytes % frameBytes;
    position = bytes;
    // Converts output bytes back to stored bytes: for 24-bit stereo a request of 10 is cut to 8,
    // which is 4 samples, so the stream goes to 12 bytes past dataStart.
    file->Seek(static_cast<int>(header.dataStart + bytes / 2 * bytesPerSample), SeekableStream::kSeekSet);
}

int AudioWave::Read(std::uint8_t* buffer, int bytes) {
    if (bytes <= 0 || position >= length)
        return 0;
    // The check above keeps position below length, so the subtraction cannot wrap. Clearing the
    // low bit keeps whole samples, though a stereo request may still end between left and right.
    const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes), length - position) & ~1u;
    int got;
    if (bytesPerSample == 2)
        got = std::clamp(file->Read(buffer, static_cast<int>(count)), 0, static_cast<int>(count)) & ~1;
    else
        got = ReadConverted(buffer, count);
    if (static_cast<std::uint32_t>(got) < count) {
        // The file gave less than its header promised (it changed or the medium failed): end here.
        ConsolePrint("wave: the data ends early");
        // Makes later Reads return 0 until SetPosition or Rewind moves back.
        position = length;
        return got;
    }
    position += static_cast<std::uint32_t>(got);
    return got;
}

int AudioWave::ReadConverted(std::uint8_t* buffer, std::uint32_t count) {
    std::uint8_t raw[4096];
    // Rounded down to whole samples so that none straddles two reads: 24-bit data takes 1365
    // samples, or 4095 of the 4096 bytes, at a time.
    const std::uint32_t perRead = sizeof raw / bytesPerSample;
    std::uint32_t done = 0;   // samples
    const std::uint32_t samples = count / 2;
    while (done < samples) {
        const std::uint32_t want = std::min(perRead, samples - done);
        const int got = file->Read(raw, static_cast<int>(want * bytesPerSample));
        const std::uint32_t whole = got > 0 ? static_cast<std::uint32_t>(got) / bytesPerSample : 0;
        for (std::uint32_t i = 0; i < whole; ++i) {
            const std::uint8_t* s = raw + i * bytesPerSample;
            // Integer PCM keeps its top 16 bits; 8-bit samples are unsigned around 128.
            const int value = bytesPerSample == 1 ? (s[0] - 128) * 256
                                                  : static_cast<std::int16_t>(s[bytesPerSample - 2] | s[bytesPerSample - 1] << 8);
            Pcm16::Set(buffer, done + i, value);
        }
        done += whole;
        // Bytes of an incomplete sample are dropped, and the short count returned makes Read end
        // the source.
        if (whole < want)
            break;
    }
    return static_cast<int>(done * 2);
}

} // namespace Vorn
