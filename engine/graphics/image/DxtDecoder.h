#pragma once
// Vorn::DxtDecoder: software decoding of S3TC blocks (DXT1/BC1, DXT3/BC2, DXT5/BC3) as published in
// EXT_texture_compression_s3tc, for GPUs without S3TC. Blocks are taken in order, block rows top to bottom and
// blocks left to right, each filling a 4 x 4 square; squares that cross the image's right or bottom edge are
// clipped. Interpolated colours are exact thirds (halves) of the 8-bit endpoints, rounded. Pure functions, any
// thread; no allocation.

#include <cstddef>
#include <cstdint>

namespace Vorn {

class DxtDecoder {
public:
    // Bytes of blocks that cover width x height (partial blocks at the edges count whole).
    static size_t DataSize(int width, int height, int blockBytes);

    // DXT1 into RGB565 words (row pitch width): three-colour blocks give black for index 3 (no alpha here).
    static void DecodeDXT1(const uint8_t* blocks, int width, int height, uint16_t* out);
    // DXT1 into B, G, R, A bytes (index 3 of a three-colour block is transparent black).
    static void DecodeDXT1(const uint8_t* blocks, int width, int height, uint8_t* outBGRA);
    // DXT3 (explicit 4-bit alpha) and DXT5 (interpolated alpha) into B, G, R, A bytes (row pitch width x 4).
    static void DecodeDXT3(const uint8_t* blocks, int width, int height, uint8_t* outBGRA);
    static void DecodeDXT5(const uint8_t* blocks, int width, int height, uint8_t* outBGRA);
};

} // namespace Vorn
