/*
 * Decodes DXT blocks into tightly packed rows of pixels. ForEachBlock walks the blocks in file
 * order and hands each to a decoder's lambda, which builds the block's four colours with Palette
 * and picks one per pixel by a 2-bit index; DXT3 and DXT5 take alpha from the 8 bytes before the
 * colour part. No buffer length is checked: the input must hold DataSize bytes and the output
 * width * height pixels.
 */
#include "engine/graphics/image/DxtDecoder.h"

namespace Vorn {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// Repeating the top bits in the low ones makes the range reach both ends: 31 becomes 248 + 7 =
// 255, where a bare shift would stop at 248.
inline uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

inline Rgba From565(uint16_t c) { return Rgba{Expand5(c >> 11), Expand6((c >> 5) & 0x3F), Expand5(c & 0x1F), 255}; }

// Weighted mean rounded to nearest by adding half the divisor: 0 and 100 with weights 1 and 2 give
// (200 + 1) / 3 = 67.
inline uint8_t Mix(unsigned a, unsigned b, unsigned wa, unsigned wb) {
    const unsigned sum = wa + wb;
    return uint8_t((a * wa + b * wb + sum / 2) / sum);
}

inline Rgba MixColour(const Rgba& a, const Rgba& b, unsigned wa, unsigned wb) {
    return Rgba{Mix(a.r, b.r, wa, wb), Mix(a.g, b.g, wa, wb), Mix(a.b, b.b, wa, wb), 255};
}

// The four colours of a colour block; threeColour allows the DXT1 mode with a transparent fourth entry.
void Palette(const uint8_t* block, bool allowThreeColour, Rgba palette[4]) {
    const uint16_t c0 = uint16_t(block[0] | (block[1] << 8));
    const uint16_t c1 = uint16_t(block[2] | (block[3] << 8));
    palette[0] = From565(c0);
    palette[1] = From565(c1);
    // The order of the two end colours selects the mode, so the raw 565 words are compared, not
    // the expanded colours. Equal words fall into the three-colour mode where it is allowed.
    if (c0 > c1 || !allowThreeColour) {
        palette[2] = MixColour(palette[0], palette[1], 2, 1);
        palette[3] = MixColour(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = MixColour(palette[0], palette[1], 1, 1);
        palette[3] = Rgba{0, 0, 0, 0};
    }
}

inline uint32_t Indices(const uint8_t* block) {
    // Low byte first, so pixel 0 sits in the lowest two bits and each byte holds one row of four
    // pixels.
    return uint32_t(block[4]) | (uint32_t(block[5]) << 8) | (uint32_t(block[6]) << 16) | (uint32_t(block[7]) << 24);
}

inline uint16_t To565(const Rgba& c) {
    // Scales back with rounding, so 132, expanded from 16, gives 16 again. Alpha is dropped.
    const unsigned r = (c.r * 31u + 127u) / 255u, g = (c.g * 63u + 127u) / 255u, b = (c.b * 31u + 127u) / 255u;
    return uint16_t((r << 11) | (g << 5) | b);
}

// Calls put(x, y, paletteIndex, pixelInBlock) for every pixel of every block inside the image.
template <typename Put>
void ForEachBlock(const uint8_t* blocks, int width, int height, int blockBytes, Put put) {
    const int bw = (width + 3) / 4, bh = (height + 3) / 4;
    for (int by = 0; by < bh; ++by) {
        // A partial block at the edge is stored whole, so the pointer moves by a full block each
        // time.
        for (int bx = 0; bx < bw; ++bx, blocks += blockBytes) {
            // Clips to the image: at width 10 the third block starts at 8 and has 2 columns left.
            const int w = width - bx * 4 < 4 ? width - bx * 4 : 4;
            const int h = height - by * 4 < 4 ? height - by * 4 : 4;
            // Passes the block's first byte, its top left pixel in the image and the size of the
            // part inside it.
            put(blocks, bx * 4, by * 4, w, h);
        }
    }
}

} // namespace

size_t DxtDecoder::DataSize(int width, int height, int blockBytes) {
    // A negative side could otherwise wrap to a huge size_t.
    if (width <= 0 || height <= 0)
        return 0;
    // An image of 10 x 6 with 8-byte blocks needs 3 * 2 * 8 = 48 bytes.
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(blockBytes);
}

void DxtDecoder::DecodeDXT1(const uint8_t* blocks, int width, int height, uint16_t* out) {
    ForEachBlock(blocks, width, height, 8, [&](const uint8_t* block, int x0, int y0, int w, int h) {
        Rgba palette[4];
        Palette(block, true, palette);
        // Converted once per block rather than once per pixel.
        uint16_t words[4] = {To565(palette[0]), To565(palette[1]), To565(palette[2]), To565(palette[3])};
        const uint32_t indices = Indices(block);
        for (int y = 0; y < h; ++y) {
            // Rows are width pixels apart in the output but always 4 apart in the indices, even in
            // a clipped block: pixel (1, 2) is number 9 and uses bits 18 and 19.
            uint16_t* row = out + size_t(y0 + y) * size_t(width) + x0;
            for (int x = 0; x < w; ++x)
                row[x] = words[(indices >> (2 * (y * 4 + x))) & 3];
        }
    });
}

void DxtDecoder::DecodeDXT1(const uint8_t* blocks, int width, int height, uint8_t* outBGRA) {
    ForEachBlock(blocks, width, height, 8, [&](const uint8_t* block, int x0, int y0, int w, int h) {
        Rgba palette[4];
        Palette(block, true, palette);
        const uint32_t indices = Indices(block);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = outBGRA + (size_t(y0 + y) * size_t(width) + size_t(x0)) * 4;
            for (int x = 0; x < w; ++x, p += 4) {
                const Rgba& c = palette[(indices >> (2 * (y * 4 + x))) & 3];
                // Bytes go out as B, G, R, A. Here the transparent fourth colour keeps its alpha
                // of 0.
                p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
            }
        }
    });
}

void DxtDecoder::DecodeDXT3(const uint8_t* blocks, int width, int height, uint8_t* outBGRA) {
    ForEachBlock(blocks, width, height, 16, [&](const uint8_t* block, int x0, int y0, int w, int h) {
        Rgba palette[4];
        // The colour part is the second half of the block and is read in four-colour mode whatever
        // the order of its end colours.
        Palette(block + 8, false, palette);
        const uint32_t indices = Indices(block + 8);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = outBGRA + (size_t(y0 + y) * size_t(width) + size_t(x0)) * 4;
            for (int x = 0; x < w; ++x, p += 4) {
                const int i = y * 4 + x;
                const Rgba& c = palette[(indices >> (2 * i)) & 3];
                // Two pixels share a byte, the even one in the low half: pixel 5 is the high half
                // of byte 2. Times 17 spreads 0 to 15 over 0 to 255.
                const unsigned a4 = (block[i / 2] >> ((i & 1) * 4)) & 0xF;
                p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = uint8_t(a4 * 17);
            }
        }
    });
}

void DxtDecoder::DecodeDXT5(const uint8_t* blocks, int width, int height, uint8_t* outBGRA) {
    ForEachBlock(blocks, width, height, 16, [&](const uint8_t* block, int x0, int y0, int w, int h) {
        const unsigned a0 = block[0], a1 = block[1];
        uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
        // Intermediate alphas are truncated, as the S3TC description gives them.
        if (a0 > a1) {
            // Six steps between the ends: 255 and 0 give 255 * 6 / 7 = 218 for the first.
            for (unsigned i = 1; i < 7; ++i)
                alphas[i + 1] = uint8_t((a0 * (7 - i) + a1 * i) / 7);
        } else {
            // Only four steps here, which leaves the last two entries for fully transparent and
            // fully opaque.
            for (unsigned i = 1; i < 5; ++i)
                alphas[i + 1] = uint8_t((a0 * (5 - i) + a1 * i) / 5);
            alphas[6] = 0;
            alphas[7] = 255;
        }
        // Sixteen 3-bit indices fill 48 bits, low byte first. Pixel 15 is shifted down by 45, so
        // 32 bits would not do.
        uint64_t alphaBits = 0;
        for (int i = 0; i < 6; ++i)
            alphaBits |= uint64_t(block[2 + i]) << (8 * i);
        Rgba palette[4];
        Palette(block + 8, false, palette);
        const uint32_t indices = Indices(block + 8);
        for (int y = 0; y < h; ++y) {
            uint8_t* p = outBGRA + (size_t(y0 + y) * size_t(width) + size_t(x0)) * 4;
            for (int x = 0; x < w; ++x, p += 4) {
                const int i = y * 4 + x;
                const Rgba& c = palette[(indices >> (2 * i)) & 3];
                p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = alphas[(alphaBits >> (3 * i)) & 7];
            }
        }
    });
}

} // namespace Vorn
