#include "engine/graphics/image/PvrtcDecoder.h"

#include <vector>

namespace Vorn {

namespace {

struct Colour {
    int r, g, b, a; // 5-bit colour, 4-bit alpha
};

// Colour A: the colour word's low half (bit 0 is the mode bit). Opaque (bit 15): R5 G5 B4; else A3 R4 G4 B3.
Colour ColourA(uint32_t w) {
    if (w & 0x8000)
        return Colour{int((w >> 10) & 31), int((w >> 5) & 31), int(((w >> 1) & 15) << 1 | ((w >> 4) & 1)), 15};
    const int r = (w >> 8) & 15, g = (w >> 4) & 15, b = (w >> 1) & 7;
    return Colour{r << 1 | r >> 3, g << 1 | g >> 3, b << 2 | b >> 1, int(((w >> 12) & 7) << 1)};
}

// Colour B: the high half. Opaque (bit 31): R5 G5 B5; else A3 R4 G4 B4.
Colour ColourB(uint32_t w) {
    if (w & 0x80000000u)
        return Colour{int((w >> 26) & 31), int((w >> 21) & 31), int((w >> 16) & 31), 15};
    const int r = (w >> 24) & 15, g = (w >> 20) & 15, b = (w >> 16) & 15;
    return Colour{r << 1 | r >> 3, g << 1 | g >> 3, b << 1 | b >> 3, int(((w >> 28) & 7) << 1)};
}

// Morton index of word (x, y) in a grid of xs x ys words (powers of two): bits of y and x interleave, y lowest;
// the longer side's remaining bits go on top.
uint32_t Twiddle(uint32_t x, uint32_t y, uint32_t xs, uint32_t ys) {
    const uint32_t small = xs < ys ? xs : ys;
    uint32_t result = 0, bit = 1, shift = 0;
    for (uint32_t s = 1; s < small; s <<= 1, bit <<= 2, ++shift) {
        if (y & s)
            result |= bit;
        if (x & s)
            result |= bit << 1;
    }
    const uint32_t rest = (xs > ys ? x : y) >> shift;
    return result | (rest << (2 * shift));
}

inline bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

} // namespace

size_t PvrtcDecoder::DataSize(int width, int height, int bitsPerPixel) {
    if (width <= 0 || height <= 0 || (bitsPerPixel != 2 && bitsPerPixel != 4))
        return 0;
    const int blockW = bitsPerPixel == 2 ? 8 : 4;
    const size_t xs = size_t(width / blockW < 2 ? 2 : width / blockW);
    const size_t ys = size_t(height / 4 < 2 ? 2 : height / 4);
    return xs * ys * 8;
}

size_t PvrtcDecoder::Decode(const uint8_t* data, int width, int height, int bitsPerPixel, uint8_t* out) {
    if (!PowerOfTwo(width) || !PowerOfTwo(height) || (bitsPerPixel != 2 && bitsPerPixel != 4))
        return 0;
    const int blockW = bitsPerPixel == 2 ? 8 : 4, blockH = 4;
    const int xs = width / blockW < 2 ? 2 : width / blockW;
    const int ys = height / blockH < 2 ? 2 : height / blockH;
    const int fullW = xs * blockW, fullH = ys * blockH;

    // Per word: its two colours and mode; per pixel of the full grid: the stored modulation index (0-3).
    std::vector<Colour> colourA(size_t(xs) * size_t(ys)), colourB(colourA.size());
    std::vector<uint8_t> mode(colourA.size());
    std::vector<uint8_t> modulation(size_t(fullW) * size_t(fullH));
    for (int by = 0; by < ys; ++by) {
        for (int bx = 0; bx < xs; ++bx) {
            const uint8_t* word = data + size_t(Twiddle(uint32_t(bx), uint32_t(by), uint32_t(xs), uint32_t(ys))) * 8;
            uint32_t bits = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 |
                            uint32_t(word[3]) << 24;
            const uint32_t colour = uint32_t(word[4]) | uint32_t(word[5]) << 8 | uint32_t(word[6]) << 16 |
                                    uint32_t(word[7]) << 24;
            const size_t b = size_t(by) * size_t(xs) + size_t(bx);
            colourA[b] = ColourA(colour & 0xFFFF);
            colourB[b] = ColourB(colour);
            uint8_t m = uint8_t(colour & 1);
            if (bitsPerPixel == 2 && m) {
                // Interpolated 2 bpp: bit 0 of the word says whether only horizontal (or only vertical)
                // neighbours count, with bit 20 choosing which; the centre pixel's value then has one bit.
                if (bits & 1) {
                    m = (bits & (1u << 20)) ? 3 : 2;
                    bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
                }
                bits = (bits & 2) ? (bits | 1) : (bits & ~1u);
            }
            mode[b] = m;
            for (int y = 0; y < blockH; ++y) {
                for (int x = 0; x < blockW; ++x) {
                    uint8_t& value = modulation[size_t(by * blockH + y) * size_t(fullW) + size_t(bx * blockW + x)];
                    if (bitsPerPixel == 4) {
                        value = uint8_t(bits & 3);
                        bits >>= 2;
                    } else if (m == 0) {
                        value = (bits & 1) ? 3 : 0; // one bit per pixel: colour A or colour B
                        bits >>= 1;
                    } else if (((x ^ y) & 1) == 0) {
                        value = uint8_t(bits & 3); // stored on the checkerboard only
                        bits >>= 2;
                    } else {
                        value = 0;
                    }
                }
            }
        }
    }

    static const int kWeights4[2][4] = {{0, 3, 5, 8}, {0, 4, 4, 8}}; // in eighths; [1][2] is punch-through
    static const int kStored[4] = {0, 3, 5, 8};
    auto storedAt = [&](int x, int y) {
        x = (x + fullW) % fullW;
        y = (y + fullH) % fullH;
        return kStored[modulation[size_t(y) * size_t(fullW) + size_t(x)]];
    };

    // Where each column and row sits between the centres of two words, computed once.
    struct Axis {
        int lo, hi, f;
    };
    auto axis = [](int p, int block, int count) {
        const int s = p - block / 2;
        const int b0 = (s < 0 ? s - block + 1 : s) / block;
        return Axis{(b0 + count) % count, (b0 + 1) % count, s - b0 * block};
    };
    std::vector<Axis> columns(size_t(width) + 0), rows(size_t(height) + 0);
    for (int px = 0; px < width; ++px)
        columns[size_t(px)] = axis(px, blockW, xs);
    for (int py = 0; py < height; ++py)
        rows[size_t(py)] = axis(py, blockH, ys);
    // Sums carry log2(blockW * blockH) fraction bits; widen to 8 bits by bit replication.
    const int shift = bitsPerPixel == 2 ? 5 : 4;

    for (int py = 0; py < height; ++py) {
        const Axis& ry = rows[size_t(py)];
        const size_t rowLo = size_t(ry.lo) * size_t(xs), rowHi = size_t(ry.hi) * size_t(xs);
        for (int px = 0; px < width; ++px) {
            const Axis& cx = columns[size_t(px)];
            const size_t p = rowLo + size_t(cx.lo), q = rowLo + size_t(cx.hi);
            const size_t r = rowHi + size_t(cx.lo), s = rowHi + size_t(cx.hi);
            const int wp = (blockW - cx.f) * (blockH - ry.f), wq = cx.f * (blockH - ry.f);
            const int wr = (blockW - cx.f) * ry.f, ws = cx.f * ry.f;
            const Colour& ap = colourA[p];
            const Colour& aq = colourA[q];
            const Colour& ar = colourA[r];
            const Colour& as = colourA[s];
            const Colour& bp = colourB[p];
            const Colour& bq = colourB[q];
            const Colour& br = colourB[r];
            const Colour& bs = colourB[s];
            const int sumA[4] = {ap.r * wp + aq.r * wq + ar.r * wr + as.r * ws, ap.g * wp + aq.g * wq + ar.g * wr + as.g * ws,
                                 ap.b * wp + aq.b * wq + ar.b * wr + as.b * ws, ap.a * wp + aq.a * wq + ar.a * wr + as.a * ws};
            const int sumB[4] = {bp.r * wp + bq.r * wq + br.r * wr + bs.r * ws, bp.g * wp + bq.g * wq + br.g * wr + bs.g * ws,
                                 bp.b * wp + bq.b * wq + br.b * wr + bs.b * ws, bp.a * wp + bq.a * wq + br.a * wr + bs.a * ws};
            int ca[4], cb[4];
            for (int c = 0; c < 3; ++c) {
                ca[c] = (sumA[c] * 8 >> shift) + (sumA[c] >> (shift + 2));
                cb[c] = (sumB[c] * 8 >> shift) + (sumB[c] >> (shift + 2));
            }
            ca[3] = (sumA[3] * 16 >> shift) + (sumA[3] >> shift);
            cb[3] = (sumB[3] * 16 >> shift) + (sumB[3] >> shift);

            const size_t own = size_t(py / blockH) * size_t(xs) + size_t(px / blockW);
            const uint8_t stored = modulation[size_t(py) * size_t(fullW) + size_t(px)];
            int weight;
            bool punch = false;
            if (bitsPerPixel == 4) {
                weight = kWeights4[mode[own]][stored];
                punch = mode[own] == 1 && stored == 2;
            } else if (mode[own] == 0 || ((px ^ py) & 1) == 0) {
                weight = kStored[stored];
            } else if (mode[own] == 1) {
                weight = (storedAt(px - 1, py) + storedAt(px + 1, py) + storedAt(px, py - 1) + storedAt(px, py + 1) + 2) / 4;
            } else if (mode[own] == 2) {
                weight = (storedAt(px - 1, py) + storedAt(px + 1, py) + 1) / 2;
            } else {
                weight = (storedAt(px, py - 1) + storedAt(px, py + 1) + 1) / 2;
            }
            uint8_t* o = out + (size_t(py) * size_t(width) + size_t(px)) * 4;
            int rgba[4];
            for (int c = 0; c < 4; ++c)
                rgba[c] = (ca[c] * (8 - weight) + cb[c] * weight) / 8;
            if (punch)
                rgba[3] = 0;
            o[0] = uint8_t(rgba[2]);
            o[1] = uint8_t(rgba[1]);
            o[2] = uint8_t(rgba[0]);
            o[3] = uint8_t(rgba[3]);
        }
    }
    return size_t(xs) * size_t(ys) * 8;
}

} // namespace Vorn
