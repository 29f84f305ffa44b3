#pragma once
// Vorn::Etc1Decoder: software decoding of ETC1 blocks as OES_compressed_ETC1_RGB8_texture defines them (64-bit
// big-endian blocks, individual or differential mode, two sub-blocks split by the flip bit, the published
// modifier table). Blocks in order, block rows top to bottom; edge blocks are clipped. Pure, any thread.

#include <cstddef>
#include <cstdint>

namespace Vorn {

class Etc1Decoder {
public:
    // Bytes of blocks that cover width x height.
    static size_t DataSize(int width, int height);
    // Writes width x height pixels of `components` bytes: 3 gives B, G, R; 4 gives B, G, R, 255.
    static void Decode(const uint8_t* blocks, int width, int height, uint8_t* out, int components);
    // One block into 16 pixels of R, G, B (row-major).
    static void DecodeBlock(const uint8_t* block, uint8_t rgb[16][3]);
};

} // namespace Vorn
