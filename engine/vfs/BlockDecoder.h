#pragma once
// Decodes one whole block of a block-compressed container (see CompressedFile) straight into a caller's buffer,
// reading the block's bytes with pread, so decoders on several threads can share one open file. Used for the
// blocks decoded ahead of a sequential reader. One thread at a time per decoder.

#include <cstdint>
#include <lzma/LzmaDec.h>

namespace Vorn {

// Where a container's blocks lie; the table belongs to the container and must outlive every decode.
struct ContainerLayout {
    int fd = -1;
    std::uint32_t dataStart = 0;
    int blockSize = 0;
    const std::uint32_t* table = nullptr; // bit 31 compressed, bits 0-30 end offset from dataStart
    int blocks = 0;
    unsigned char properties[LZMA_PROPS_SIZE] = {};
};

class BlockDecoder {
public:
    static constexpr std::uint32_t kCompressedBit = 0x80000000u;
    static constexpr std::uint32_t kOffsetMask = 0x7FFFFFFFu;

    BlockDecoder();
    ~BlockDecoder();
    BlockDecoder(const BlockDecoder&) = delete;
    BlockDecoder& operator=(const BlockDecoder&) = delete;

    // Fills out (blockSize bytes) with block's content; false when the block does not yield a whole block
    // (damaged, short, or its stream ends early): the caller then reads it the ordinary way and reports it.
    bool Decode(const ContainerLayout& layout, int block, unsigned char* out);

private:
    bool UseProperties(const unsigned char* properties);
    bool ReadInput(const ContainerLayout& layout);

    CLzmaDec decoder;
    bool probsReady = false;
    unsigned char properties[LZMA_PROPS_SIZE] = {};
    unsigned char input[64 * 1024];
    int inputPos = 0;
    int inputSize = 0;
    long long fileAt = 0;    // next compressed byte to read
    long long inputLeft = 0; // compressed bytes of the block not yet read
};

} // namespace Vorn
