/*
 * Expands 8-byte ETC1 blocks into pixels. Decode walks the block grid and has DecodeBlock fill a 4
 * x 4 scratch square of R, G, B, then copies the part that lies inside the image to the output
 * with red and blue exchanged. Nothing carries over from one block to the next; the input must
 * hold DataSize bytes.
 */
#include "engine/graphics/image/Etc1Decoder.h"

namespace Vorn {

namespace {

// Columns follow the 2-bit pixel index: the low bit picks the larger step, the high bit the
// negative sign.
const int kModifiers[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},
                              {13, 42, -13, -42},   {18, 60, -18, -60},   {24, 80, -24, -80},
                              {33, 106, -33, -106}, {47, 183, -47, -183}};

inline uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline int Extend4(int v) { return (v << 4) | v; }
// Repeating the top bits reaches full scale: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132.
inline int Extend5(int v) { return (v << 3) | (v >> 2); }
inline int Signed3(int v) { return v >= 4 ? v - 8 : v; }

} // namespace

size_t Etc1Decoder::DataSize(int width, int height) {
    if (width <= 0 || height <= 0)
        return 0;
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 8;
}

void Etc1Decoder::DecodeBlock(const uint8_t* b, uint8_t rgb[16][3]) {
    int base[2][3];
    const bool diff = (b[3] & 2) != 0;
    const bool flip = (b[3] & 1) != 0;
    if (diff) {
        for (int c = 0; c < 3; ++c) {
            const int v = b[c] >> 3;
            const int d = Signed3(b[c] & 7);
            // An out-of-range sum is not a valid block; the 5 bits wrap as hardware decoders do.
            base[0][c] = Extend5(v);
            // With v = 16 and low bits 7, d is -1, so the two bases are 132 and Extend5(15) = 123.
            base[1][c] = Extend5((v + d) & 31);
        }
    } else {
        for (int c = 0; c < 3; ++c) {
            base[0][c] = Extend4(b[c] >> 4);
            base[1][c] = Extend4(b[c] & 15);
        }
    }
    const int table[2] = {b[3] >> 5, (b[3] >> 2) & 7};
    const unsigned msb = unsigned(b[4] << 8 | b[5]);
    const unsigned lsb = unsigned(b[6] << 8 | b[7]);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Index bits run down the columns while rgb is row-major: x = 1, y = 2 reads bit 6 and
            // writes pixel 9.
            const int i = x * 4 + y;
            const int index = int(((msb >> i) & 1) << 1 | ((lsb >> i) & 1));
            // With flip the halves are top and bottom, without it left and right.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int m = kModifiers[table[sub]][index];
            uint8_t* out = rgb[y * 4 + x];
            for (int c = 0; c < 3; ++c)
                out[c] = Clamp(base[sub][c] + m);
        }
    }
}

void Etc1Decoder::Decode(const uint8_t* blocks, int width, int height, uint8_t* out, int components) {
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    uint8_t rgb[16][3];
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx, blocks += 8) {
            DecodeBlock(blocks, rgb);
            // A width of 6 leaves 2 columns for the second block; the input still advances by a
            // whole block.
            const int w = width - bx * 4 < 4 ? width - bx * 4 : 4;
            const int h = height - by * 4 < 4 ? height - by * 4 : 4;
            for (int y = 0; y < h; ++y) {
                uint8_t* p = out + (size_t(by * 4 + y) * size_t(width) + size_t(bx * 4)) * size_t(components);
                for (int x = 0; x < w; ++x, p += components) {
                    const uint8_t* c = rgb[y * 4 + x];
                    p[0] = c[2];
                    p[1] = c[1];
                    p[2] = c[0];
                    if (components == 4)
                        p[3] = 255;
                }
            }
        }
    }
}

} // namespace Vorn
