#pragma once
// The engine's compressed sound format (".rtac"): 16-bit PCM cut into blocks of 64 decoded bytes, each block
// holding the first sample of every channel raw and every further sample as one byte of quantised difference
// from the previous sample of its channel. Half the size of PCM, decoded with a table lookup and an add per
// sample, and any block can be reached directly.
//
// File layout (little-endian): 4 bytes not interpreted (written as "RTAC"), channels (u32, 1 or 2), rate (u32),
// decoded length L (u32, whole frames), then the payload of L / 2 + channels × ceil(L / 64) bytes.
// Difference byte: bits 7-6 kind (step shift 9, 7, 5, 2), bits 5-1 magnitude, bit 0 set to add, clear to
// subtract; predictors wrap at 16 bits.
//
// Loading validates the header against the file and refuses (null and a console line) anything that does not
// add up. A source is not safe for concurrent use (see AudioSource).

#include "engine/sound/AudioSource.h"

#include <cstdint>
#include <vector>

namespace Vorn {

class SeekableStream;

class AudioRTAC : public AudioSource {
public:
    static constexpr int kHeaderBytes = 16;
    static constexpr int kBlockBytes = 64;   // decoded bytes per block

    // Opens and decodes a file through the virtual file system.
    static SmartPtr<AudioRTAC> Load(const char* path);
    // The same over an open stream, read from its start.
    static SmartPtr<AudioRTAC> FromStream(SeekableStream* stream);
    // The same over a whole file held in memory.
    static SmartPtr<AudioRTAC> FromMemory(const std::uint8_t* bytes, std::size_t size);
    // Encodes the source's length (one Read from its current position; what it delivers if that is less) and
    // releases the source. Null when the source has other than 1 or 2 channels.
    static SmartPtr<AudioRTAC> Encode(AudioSource* source);

    // Payload bytes for L decoded bytes of the given channel count.
    static std::uint64_t PayloadBytes(std::uint64_t length, std::uint32_t channels);
    // One sample's difference byte for d = sample - predictor, and the step it stands for.
    static std::uint8_t EncodeDifference(int difference, int* step);
    static int DecodeStep(std::uint8_t code);

    int Read(std::uint8_t* buffer, int bytes) override;
    void Rewind() override;
    std::uint32_t GetLength() override { return length; }
    // Seeks to the block holding the position and decodes up to it; a position off a frame boundary goes back to
    // the frame's start, one beyond the end to the end.
    void SetPosition(std::uint32_t bytes) override;
    std::uint32_t GetPosition() override { return position; }

    // The whole file: header and payload.
    std::vector<std::uint8_t> GetFileBytes() const;
    const std::vector<std::uint8_t>& GetPayload() const { return payload; }

private:
    AudioRTAC(std::uint32_t channels, std::uint32_t rate, std::uint32_t length, std::vector<std::uint8_t> payload);
    // Decodes `samples` samples, storing them when out is not null.
    void Decode(std::uint8_t* out, std::uint32_t samples);

    std::vector<std::uint8_t> payload;
    std::uint32_t length;          // decoded bytes
    std::uint32_t offset = 0;      // payload byte read next
    std::uint32_t position = 0;    // decoded bytes delivered
    std::uint32_t blockSample = 0; // samples of the current block already decoded
    std::uint32_t blockSamples = 0;// samples in the current block; 0 before the first
    std::int16_t predictor[2] = {0, 0};
};

} // namespace Vorn
