/*
 * Tests the run-length encoder, the decoder and the loader of CRLE files against each other and
 * against rows written out by hand. A row is the tag 0x0A, a 16-bit length of what follows, and
 * runs of a kind byte, a 16-bit count and the kind's colour data, low bytes first. Colour is kept
 * at 5, 6 and 5 bits and alpha at 5, so pixels that went through encoder and decoder are compared
 * at that precision.
 */
#include "ImageTestUtil.h"

#include "engine/graphics/image/RLEEncoder.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"
#include "engine/graphics/pixeldata/RLEDecoder.h"

using namespace ImageTest;
using Vorn::SmartPtr;

namespace {

// B, G, R, A pixels from (colour565, alpha8).
Bytes Pixels(const std::vector<std::pair<uint16_t, uint8_t>>& px) {
    Bytes out;
    for (auto [c, a] : px) {
        // The low bits stay zero, so 0xF800 gives red 248 and not 255.
        out.push_back(uint8_t((c & 31) << 3));
        out.push_back(uint8_t(((c >> 5) & 63) << 2));
        out.push_back(uint8_t((c >> 11) << 3));
        out.push_back(a);
    }
    return out;
}

Bytes Encode(const Bytes& bgra, int w, int h) {
    Bytes out;
    EXPECT_TRUE(Vorn::RLEEncoder::Encode(bgra.data(), w, h, out));
    return out;
}

Bytes Crle(int w, int h, const Bytes& data, int declared = -1) {
    Bytes b{'C', 'R', 'L', 'E'};
    PutLE32(b, uint32_t(w));
    PutLE32(b, uint32_t(h));
    // By default the true size; a test passes another to make the header lie.
    PutLE32(b, uint32_t(declared < 0 ? int(data.size()) : declared));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The runs of a one-row encoding as (kind, count) pairs.
std::vector<std::pair<int, int>> Runs(const Bytes& row) {
    std::vector<std::pair<int, int>> runs;
    size_t at = 3;
    while (at < row.size()) {
        const int kind = row[at], count = row[at + 1] | row[at + 2] << 8;
        runs.push_back({kind, count});
        at += 3;
        // Kind 0 is transparent and stores nothing. Literals store each pixel, in 3 bytes with
        // alpha (1) or 2 when opaque (2); fills store one pixel for the whole run, again in 3 (3)
        // or 2 (4).
        at += kind == 0 ? 0 : kind == 1 ? 3 * size_t(count) : kind == 2 ? 2 * size_t(count) : kind == 3 ? 3 : 2;
    }
    return runs;
}

} // namespace

TEST(RLEImageTest, TransparentRowEncodesToOneRun) {
    Bytes bgra(100 * 4, 0);
    // The length 3 covers one kind byte and the count, 100.
    EXPECT_EQ(Encode(bgra, 100, 1), (Bytes{0x0A, 3, 0, 0, 100, 0}));
}

TEST(RLEImageTest, RunsFollowTheEncodingRules) {
    const uint16_t A = 0xF800, B = 0x07E0, C = 0x001F, D = 0x1234, X = 0x4321;
    using R = std::vector<std::pair<int, int>>;
    struct Case {
        std::vector<std::pair<uint16_t, uint8_t>> pixels;
        R runs;
    };
    // A literal ends with the first of two equal pixels. In the second row it takes A and one B,
    // the fill takes the other two, and C is left as a literal of one.
    const Case cases[] = {
        {{{A, 255}, {A, 255}, {A, 255}, {B, 255}, {C, 255}, {C, 255}, {D, 255}}, R{{4, 3}, {2, 2}, {2, 2}}},
        {{{A, 255}, {B, 255}, {B, 255}, {B, 255}, {C, 255}}, R{{2, 2}, {4, 2}, {2, 1}}},
        {{{A, 255}, {B, 255}, {A, 255}, {B, 255}}, R{{2, 4}}},
        {{{0, 0}, {0, 0}, {A, 255}, {X, 130}, {X, 130}, {0, 0}}, R{{0, 2}, {4, 1}, {3, 2}, {0, 1}}},
        {{{A, 255}}, R{{4, 1}}},
        {{{A, 7}, {B, 248}}, R{{0, 1}, {4, 1}}}, // alpha 1-7 is transparent, 248-255 opaque
    };
    for (const Case& c : cases) {
        const Bytes bgra = Pixels(c.pixels);
        const int w = int(c.pixels.size());
        const Bytes row = Encode(bgra, w, 1);
        EXPECT_EQ(Runs(row), c.runs);
        // Decoding gives the pixels back at 565/5-bit precision.
        Bytes decoded(size_t(w) * 4);
        Vorn::RLEDecoder decoder(row.data(), row.size());
        ASSERT_TRUE(decoder.DecodeRow(decoded.data(), w));
        for (int i = 0; i < w; ++i) {
            // 130 becomes 16 and comes back as 132, 7 becomes 0, and 248 becomes 31 and comes back
            // as 255.
            const uint8_t a5 = c.pixels[size_t(i)].second >> 3;
            if (a5 == 0)
                EXPECT_EQ(decoded[size_t(i) * 4 + 3], 0);
            else
                EXPECT_EQ(decoded[size_t(i) * 4 + 3], a5 == 31 ? 255 : (a5 << 3 | a5 >> 2));
        }
    }
}

TEST(RLEImageTest, RoundTripOfARandomImage) {
    const int w = 57, h = 23;
    Bytes bgra(size_t(w) * h * 4);
    // A fixed seed gives the same picture on each run. Alpha comes out as 0, 127 or 254, which is
    // 0, 15 or 31 in 5 bits: transparent, translucent, opaque.
    uint32_t seed = 7;
    for (size_t i = 0; i < bgra.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Few distinct values so fills, literals and all three classes occur.
        bgra[i] = (i % 4 == 3) ? uint8_t(((seed >> 16) % 3) * 127) : uint8_t(((seed >> 16) % 2) * 255);
    }
    SmartPtr<Vorn::MemPixelData> source = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    std::memcpy(source->GetData(), bgra.data(), bgra.size());
    SmartPtr<Vorn::PixelDataRLE> rle = Vorn::RLEEncoder::FromPixelData(source.Get());
    ASSERT_NE(rle.Get(), nullptr);
    EXPECT_EQ(rle->format, Vorn::PF_RLE);
    // One decoder goes through all rows, since each starts where the last ended.
    Vorn::RLEDecoder decoder(rle->data, size_t(rle->dataSize));
    Bytes row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        ASSERT_TRUE(decoder.DecodeRow(row.data(), w));
        for (int x = 0; x < w; ++x) {
            const uint8_t* in = &bgra[(size_t(y) * w + x) * 4];
            const uint8_t* out = &row[size_t(x) * 4];
            // A transparent run stores no colour, so there is none to compare.
            if (in[3] >> 3 == 0) {
                EXPECT_EQ(out[3], 0);
                continue;
            }
            EXPECT_EQ(out[0] >> 3, in[0] >> 3);
            EXPECT_EQ(out[1] >> 2, in[1] >> 2);
            EXPECT_EQ(out[2] >> 3, in[2] >> 3);
        }
    }
    // Nothing may be left over after the last row.
    EXPECT_EQ(decoder.Position(), size_t(rle->dataSize));
}

TEST(RLEImageTest, EncoderRefusesWrongSources) {
    SmartPtr<Vorn::MemPixelData> rgb = new Vorn::MemPixelData(4, 4, Vorn::PF_RGB888);
    EXPECT_EQ(Vorn::RLEEncoder::FromPixelData(rgb.Get()), nullptr);
    EXPECT_EQ(Vorn::RLEEncoder::FromPixelData(nullptr), nullptr);
}

TEST(RLEImageTest, CrleFileLoads) {
    // width 2, height 1, one row: tag, length 7, an opaque literal of two colours
    const Bytes data = {0x0A, 7, 0, 2, 2, 0, 0x00, 0xF8, 0x1F, 0x00};
    SmartPtr<Vorn::PixelData> pixels = LoadBytes(Crle(2, 1, data));
    ASSERT_NE(pixels.Get(), nullptr);
    EXPECT_EQ(pixels->kind, Vorn::PixelData::KIND_RLE);
    Vorn::ImagePixels rgba;
    ASSERT_TRUE(rgba.From(pixels.Get()));
    // The colours are 0xF800 and 0x001F, low byte first, so red and then blue; 31 widens to 255.
    EXPECT_EQ(rgba.data, (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(RLEImageTest, DamagedCrleIsRefused) {
    const Bytes good = {0x0A, 7, 0, 2, 2, 0, 0x00, 0xF8, 0x1F, 0x00};
    struct Case {
        const char* what;
        Bytes file;
    };
    // A wrong width alone breaks the good row: its run of two passes the end of a row of one and
    // leaves a row of three unfilled. The declared sizes, 11 and 2147483647, both exceed the ten
    // bytes present.
    const Case cases[] = {
        {"run past the row", Crle(1, 1, good)},
        {"row too short", Crle(3, 1, good)},
        {"bad tag", Crle(2, 1, {0x0B, 7, 0, 2, 2, 0, 0x00, 0xF8, 0x1F, 0x00})},
        {"row length beyond data", Crle(2, 1, {0x0A, 9, 0, 2, 2, 0, 0x00, 0xF8, 0x1F, 0x00})},
        {"unknown run kind", Crle(2, 1, {0x0A, 7, 0, 5, 2, 0, 0x00, 0xF8, 0x1F, 0x00})},
        {"declared size beyond file", Crle(2, 1, good, 11)},
        {"negative size", Crle(2, 1, good, -1 & 0x7FFFFFFF)},
        {"zero width", Crle(0, 1, good)},
        {"huge height", Crle(2, 1 << 30, good)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Loads(c.file)) << c.what;
    ExpectDamageSurvived(Crle(2, 1, good));
}
