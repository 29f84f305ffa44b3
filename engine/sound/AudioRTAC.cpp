/*
 * Stores 16-bit PCM at about half its size in independent blocks of up to 32 samples: each
 * channel's first sample is kept whole, and each later one is a single byte holding a rounded
 * difference from that channel's previous decoded sample. Loading checks the header and copies the
 * whole payload into memory, so playing needs no file. Read and SetPosition drive Decode, which
 * moves offset through the encoded bytes, while they keep position in decoded bytes; the two must
 * stay in step. Encode builds the same layout, and GetFileBytes puts the header in front of it.
 */
#include "engine/sound/AudioRTAC.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioDecoderRegistry.h"
#include "engine/sound/Pcm16.h"
#include "engine/vfs/SeekableStream.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>

namespace Vorn {

namespace {

// Scale of a step, chosen by the top two bits of its byte: kind 0 moves in units of 1024 up to
// 31744, kind 3 in units of 8 up to 248.
constexpr int kShift[4] = {9, 7, 5, 2};

// Step of every difference byte, signed.
struct StepTable {
    std::int16_t step[256];
    StepTable() {
        for (int code = 0; code < 256; ++code) {
            // Bits 6 and 7 choose the shift, bits 1 to 5 give an even field, and bit 0 is set for
            // a positive step. Byte 137 is kind 2, field 8, positive: 8 << 5 = +256.
            const int magnitude = (code & 0x3E) << kShift[code >> 6];
            step[code] = static_cast<std::int16_t>((code & 1) ? magnitude : -magnitude);
        }
    }
};
const StepTable kSteps;

std::uint32_t ReadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void WriteU32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Checks a header; on success gives the payload size. `available` is the payload bytes the file holds.
bool CheckHeader(const std::uint8_t* header, std::uint64_t available, std::uint32_t* channels, std::uint32_t* rate,
                 std::uint32_t* length, std::uint64_t* payloadBytes) {
    *channels = ReadU32(header + 4);
    *rate = ReadU32(header + 8);
    *length = ReadU32(header + 12);
    if (*channels != 1 && *channels != 2) {
        ConsolePrint("rtac: %u channels are not supported", *channels);
        return false;
    }
    if (*rate == 0) {
        ConsolePrint("rtac: the rate is 0");
        return false;
    }
    // Sizes are passed on as int, hence the upper limit. A stereo length of 6 is refused, being
    // one and a half frames.
    if (*length > static_cast<std::uint32_t>(INT_MAX) || *length % (*channels * 2) != 0) {
        ConsolePrint("rtac: the length %u is not a whole number of frames", *length);
        return false;
    }
    *payloadBytes = AudioRTAC::PayloadBytes(*length, *channels);
    // Must pass before a caller allocates or copies the payload, since the size comes from the
    // header's own length field.
    if (*payloadBytes > available) {
        ConsolePrint("rtac: the file is truncated (%llu of %llu payload bytes)",
                     static_cast<unsigned long long>(available), static_cast<unsigned long long>(*payloadBytes));
        return false;
    }
    return true;
}

SmartPtr<AudioSource> LoadSource(const char* path) {
    return SmartPtr<AudioSource>(AudioRTAC::Load(path).Get());
}

} // namespace

// There is no cached loader because Load already holds the whole payload in memory.
VORN_AUDIO_DECODER(rtac, ".rtac", &LoadSource, nullptr);

std::uint64_t AudioRTAC::PayloadBytes(std::uint64_t length, std::uint32_t channels) {
    // One byte per sample, plus one more per channel in every started block for the sample kept
    // whole. Stereo with length 100 takes 50 + 2 * 2 = 54 bytes.
    return length / 2 + std::uint64_t(channels) * ((length + kBlockBytes - 1) / kBlockBytes);
}

std::uint8_t AudioRTAC::EncodeDifference(int difference, int* step) {
    const unsigned magnitude = static_cast<unsigned>(difference < 0 ? -difference : difference);
    // The leading zeros of the 16-bit magnitude pick the kind: up to 255 is kind 3, up to 1023
    // kind 2, up to 4095 kind 1, anything larger kind 0.
    const int lead = 16 - static_cast<int>(std::bit_width(magnitude));
    const int kind = lead >= 8 ? 3 : (lead >= 6 ? 2 : (lead >= 4 ? 1 : 0));
    // Clearing the low bit leaves room for the sign, and the cap at 63 matters only from 32768 up.
    // A difference of 300 is kind 2: 300 >> 5 = 9, masked to 8, so the step is 256 and the byte 2
    // * 64 + 8 + 1 = 137.
    const unsigned field = std::min(magnitude >> kShift[kind], 63u) & 0x3E;
    const int stepSize = static_cast<int>(field) << kShift[kind];
    if (step)
        *step = difference >= 0 ? stepSize : -stepSize;
    return static_cast<std::uint8_t>(kind * 64 + field + (difference >= 0 ? 1 : 0));
}

int AudioRTAC::DecodeStep(std::uint8_t code) {
    return kSteps.step[code];
}

AudioRTAC::AudioRTAC(std::uint32_t ch, std::uint32_t r, std::uint32_t len, std::vector<std::uint8_t> data)
    : payload(std::move(data)), length(len) {
    channels = ch;
    rate = r;
}

SmartPtr<AudioRTAC> AudioRTAC::Load(const char* path) {
    SmartPtr<File> file(OpenFile(path));
    if (!file) {
        ConsolePrint("rtac: cannot open %s", path ? path : "(null)");
        return nullptr;
    }
    SmartPtr<AudioRTAC> sound = FromStream(file);
    if (!sound)
        ConsolePrint("rtac: %s refused", path);
    return sound;
}

SmartPtr<AudioRTAC> AudioRTAC::FromStream(SeekableStream* stream) {
    if (!stream || !stream->Seek(0, SeekableStream::kSeekSet))
        return nullptr;
    std::uint8_t header[kHeaderBytes];
    if (stream->Read(header, kHeaderBytes) != kHeaderBytes) {
        ConsolePrint("rtac: the header is truncated");
        return nullptr;
    }
    const int fileLength = stream->Length();
    // A stream no longer than its header leaves 0, and then only a sound of length 0 is accepted.
    const std::uint64_t available = fileLength > kHeaderBytes ? std::uint64_t(fileLength - kHeaderBytes) : 0;
    std::uint32_t ch, r, len;
    std::uint64_t payloadBytes;
    if (!CheckHeader(header, available, &ch, &r, &len, &payloadBytes))
        return nullptr;
    std::vector<std::uint8_t> data;
    data.resize(payloadBytes);   // at most the file's own size, checked above
    if (payloadBytes && stream->Read(data.data(), static_cast<int>(payloadBytes)) != static_cast<int>(payloadBytes)) {
        ConsolePrint("rtac: the payload could not be read");
        return nullptr;
    }
    return SmartPtr<AudioRTAC>(new AudioRTAC(ch, r, len, std::move(data)));
}

SmartPtr<AudioRTAC> AudioRTAC::FromMemory(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < static_cast<std::size_t>(kHeaderBytes)) {
        ConsolePrint("rtac: the header is truncated");
        return nullptr;
    }
    std::uint32_t ch, r, len;
    std::uint64_t payloadBytes;
    if (!CheckHeader(bytes, size - kHeaderBytes, &ch, &r, &len, &payloadBytes))
        return nullptr;
    // The payload is copied, so the caller may free its bytes afterwards; anything behind the
    // payload is ignored.
    std::vector<std::uint8_t> data(bytes + kHeaderBytes, bytes + kHeaderBytes + payloadBytes);
    return SmartPtr<AudioRTAC>(new AudioRTAC(ch, r, len, std::move(data)));
}

SmartPtr<AudioRTAC> AudioRTAC::Encode(AudioSource* input) {
    SmartPtr<AudioSource> source(input);
    if (!source)
        return nullptr;
    const std::uint32_t ch = source->GetChannels();
    if (ch != 1 && ch != 2) {
        ConsolePrint("rtac: cannot encode %u channels", ch);
        return nullptr;
    }
    const std::uint32_t frameBytes = ch * 2;

    // One read of the source's length; a source that delivers less encodes what it gave (never stale memory),
    // and a length that is not whole frames loses its ragged end.
    std::vector<std::uint8_t> pcm(std::min<std::uint32_t>(source->GetLength(), INT_MAX));
    if (!pcm.empty())
        pcm.resize(std::clamp(source->Read(pcm.data(), static_cast<int>(pcm.size())), 0, static_cast<int>(pcm.size())));
    pcm.resize(pcm.size() - pcm.size() % frameBytes);
    const std::uint32_t len = static_cast<std::uint32_t>(pcm.size());

    std::vector<std::uint8_t> data(PayloadBytes(len, ch));
    std::uint8_t* out = data.data();
    for (std::uint32_t start = 0; start < len; start += kBlockBytes) {
        const std::uint32_t samples = std::min<std::uint32_t>(kBlockBytes, len - start) / 2;
        const std::uint8_t* block = pcm.data() + start;
        // Prediction starts afresh in every block, which lets SetPosition begin decoding at any
        // block start.
        int predictor[2] = {0, 0};
        for (std::uint32_t c = 0; c < ch; ++c) {
            predictor[c] = Pcm16::Get(block, c);
            *out++ = block[2 * c];
            *out++ = block[2 * c + 1];
        }
        for (std::uint32_t i = ch; i < samples; ++i) {
            const std::uint32_t c = i % ch;
            int step;
            *out++ = EncodeDifference(Pcm16::Get(block, i) - predictor[c], &step);
            // The predictor follows the decoded value, not the input, so a rounding error goes
            // into the next difference instead of adding up. From 0, two samples of 300 give +256,
            // then a difference of 44 coded as +40, reaching 296.
            predictor[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(predictor[c] + step));
        }
    }
    SmartPtr<AudioRTAC> encoded(new AudioRTAC(ch, source->GetRate(), len, std::move(data)));
    return encoded;
}

// Continues from the current block state; a null out advances the predictors without writing
// samples. The callers keep the count within length and update position themselves.
void AudioRTAC::Decode(std::uint8_t* out, std::uint32_t samples) {
    const std::uint32_t ch = channels;
    const std::uint8_t* data = payload.data();
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Both counters are 0 after Rewind or SetPosition, so the next call starts a block here.
        if (blockSample == blockSamples) {
            // The next block: its size follows from how many decoded bytes remain from here.
            const std::uint32_t decodedSoFar = (offset / (32 + ch)) * kBlockBytes;
            // Works because every block before the last is full, 32 + ch bytes encoded. In stereo
            // with length 100, offset 34 means 64 bytes decoded and 36 left, so this block has 18
            // samples.
            blockSamples = std::min<std::uint32_t>(kBlockBytes, length - decodedSoFar) / 2;
            blockSample = 0;
        }
        const std::uint32_t c = blockSample % ch;
        int value;
        if (blockSample < ch) {
            value = Pcm16::Get(data + offset, 0);
            offset += 2;
        } else {
            // The sum wraps at 16 bits: 32000 + 1024 becomes -32512.
            value = static_cast<std::int16_t>(static_cast<std::uint16_t>(predictor[c] + kSteps.step[data[offset]]));
            offset += 1;
        }
        predictor[c] = static_cast<std::int16_t>(value);
        if (out)
            Pcm16::Set(out, i, value);
        ++blockSample;
    }
}

int AudioRTAC::Read(std::uint8_t* buffer, int bytes) {
    if (bytes <= 0 || position >= length)
        return 0;
    // Whole samples only, so a stereo read may end between the two samples of a frame and stay in its buffer.
    std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes), length - position) & ~1u;
    Decode(buffer, count / 2);
    position += count;
    return static_cast<int>(count);
}

// The predictors need no reset, because the whole samples that open a block overwrite them.
void AudioRTAC::Rewind() {
    offset = 0;
    position = 0;
    blockSample = 0;
    blockSamples = 0;
}

void AudioRTAC::SetPosition(std::uint32_t bytes) {
    const std::uint32_t frameBytes = channels * 2;
    bytes = std::min(bytes, length);
    bytes -= bytes % frameBytes;
    const std::uint32_t block = bytes / kBlockBytes;
    // In stereo with length 200, a request for byte 103 is rounded to 100, which lies in block 1:
    // offset becomes 34, position 64, and 36 bytes remain to be skipped.
    offset = block * (32 + channels);
    position = block * kBlockBytes;
    blockSample = 0;
    blockSamples = 0;
    const std::uint32_t within = bytes - position;
    // A sample inside a block depends on those before it, so the skipped ones are decoded without
    // output to rebuild the predictors. At a block start, or at the end of a sound made of full
    // blocks, there is nothing to skip.
    if (within) {
        Decode(nullptr, within / 2);
        position = bytes;
    }
}

std::vector<std::uint8_t> AudioRTAC::GetFileBytes() const {
    std::vector<std::uint8_t> file(kHeaderBytes + payload.size());
    std::memcpy(file.data(), "RTAC", 4);
    WriteU32(file.data() + 4, channels);
    WriteU32(file.data() + 8, rate);
    WriteU32(file.data() + 12, length);
    // An empty vector may return a null pointer, which memcpy must not be given even for 0 bytes.
    if (!payload.empty())
        std::memcpy(file.data() + kHeaderBytes, payload.data(), payload.size());
    return file;
}

} // namespace Vorn
