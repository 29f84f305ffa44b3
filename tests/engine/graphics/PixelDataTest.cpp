// Pixel data in memory: the format table, memory buffers, the text-picture constructor and run-length rows.

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"
#include "engine/graphics/pixeldata/RLEDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Vorn;

namespace {

// Feeds small hand-made inputs to the in-memory pixel classes and compares the resulting bytes,
// without a GL context. Text pictures go in as arrays of C strings and come out as RGB888 pixels;
// run-length rows go in as encoded bytes and come out with four bytes a pixel. Both store blue
// first, then green and red. Damaged input must still end in a defined image or row, and for
// MemPixelData the console lines are captured to show that the problem was reported.
std::vector<std::string> g_lines;
void CaptureLine(const char* line, void*) { g_lines.emplace_back(line); }

// Collects console lines for as long as it is in scope. The list is cleared on entry so that
// counts start at zero, and the sink is removed on exit so that later tests do not write into it.
struct ConsoleCapture {
    ConsoleCapture() {
        g_lines.clear();
        SetConsoleSink(&CaptureLine, nullptr);
    }
    ~ConsoleCapture() { SetConsoleSink(nullptr, nullptr); }
};

// Only valid for three-byte formats, since x is scaled by 3. In a 3 x 2 image with pitch 9, pixel
// (2, 1) starts at byte 9 + 6 = 15.
std::vector<uint8_t> Pixel(const MemPixelData& image, int x, int y) {
    const uint8_t* p = image.GetData() + y * image.pitch + x * 3;
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(PixelFormat, TableGivesBytesAndAlphaBits) {
    // Formats without a whole number of bytes per pixel, the block-compressed and run-length ones,
    // give 0 bytes but can still have alpha bits. PF_RLE has 5, which matches the 0 to 31 alpha of
    // its translucent runs. The -1 row checks that a value outside the table gives zeros.
    struct Case { int format, bytes, alpha; } cases[] = {
        {PF_A8, 1, 8}, {PF_RGB565, 2, 0}, {PF_RGB888, 3, 0}, {PF_RGBA8888, 4, 8}, {PF_RLE, 0, 5},
        {PF_DXT1, 0, 0}, {PF_DXT5, 0, 8}, {PF_PVRTC4_RGBA, 0, 8}, {PF_ETC1, 0, 0}, {PF_NONE, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BytesPerPixel(c.format), c.bytes) << c.format;
        EXPECT_EQ(AlphaBits(c.format), c.alpha) << c.format;
    }
}

TEST(PixelData, PlainDataHasTheDefaults) {
    PixelData data;
    EXPECT_EQ(data.colourKey[0], 255);
    EXPECT_EQ(data.colourKey[1], 0);
    EXPECT_EQ(data.colourKey[2], 255);
    EXPECT_EQ(data.colourKey[3], 255);
    EXPECT_EQ(data.texelWidth, 1.0f);
    EXPECT_EQ(data.texelHeight, 1.0f);
    EXPECT_EQ(data.kind, PixelData::KIND_PLAIN);
    EXPECT_EQ(data.GetData(), nullptr);
}

TEST(MemPixelData, PitchFollowsTheFormat) {
    MemPixelData rgb(5, 3, PF_RGB888);
    // Rows are packed without padding: 5 pixels of 3 bytes make 15, not 16, and three rows make 45
    // bytes.
    EXPECT_EQ(rgb.pitch, 15);
    EXPECT_EQ(rgb.kind, PixelData::KIND_MEMORY);
    ASSERT_NE(rgb.GetData(), nullptr);
    rgb.GetData()[44] = 7; // the last of 45 bytes is writable (ASan checks the size)
    MemPixelData blocks(5, 3, PF_DXT1);
    // DXT1 has 0 bytes per pixel, so no row pitch can be derived from the width.
    EXPECT_EQ(blocks.pitch, 0);
}

TEST(MemPixelData, ReleaseDataLeavesNoPixels) {
    MemPixelData image(4, 4, PF_RGBA8888);
    image.ReleaseData();
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(static_cast<const MemPixelData&>(image).GetData(), nullptr);
}

TEST(MemPixelData, RefusesImpossibleSizes) {
    ConsoleCapture console;
    MemPixelData negative(-3, 4, PF_RGB888);
    EXPECT_EQ(negative.width, 0);
    EXPECT_EQ(negative.height, 0);
    // 2^20 x 2^20 x 4 is 2^42 bytes, which wraps to 0 in 32 bits, so the size check must not rely
    // on a 32-bit product.
    MemPixelData huge(1 << 20, 1 << 20, PF_RGBA8888);
    EXPECT_EQ(huge.width, 0);
    // One line for each refused image.
    EXPECT_EQ(g_lines.size(), 2u);
}

TEST(MemPixelData, CopiesAnotherImage) {
    MemPixelData source(2, 2, PF_RGBA8888);
    for (int i = 0; i < 16; ++i)
        source.GetData()[i] = uint8_t(i);
    MemPixelData copy(&source);
    EXPECT_EQ(copy.width, 2);
    EXPECT_EQ(copy.pitch, 8);
    EXPECT_EQ(copy.format, PF_RGBA8888);
    EXPECT_EQ(std::vector<uint8_t>(copy.GetData(), copy.GetData() + 16),
              std::vector<uint8_t>(source.GetData(), source.GetData() + 16));
}

TEST(MemPixelData, TextPictureReadsColoursAndKeys) {
    // The header gives width, height, number of colours and characters per key: here 3 x 2 with
    // four one-character keys. Four colour lines and two pixel rows follow. The array has no null
    // at its end, so the reader must stop after the lines the header announces.
    const char* picture[] = {"3 2 4 1", "m\tc #FF00FF", "l\tc #ff00ff", "k\tc #000000", "w\tc #12AB9F",
                             "mlk", "wkm"};
    MemPixelData image(picture);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.format, PF_RGB888);
    EXPECT_EQ(image.pitch, 9);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 0, 255})); // magenta, stored blue, green, red
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{0, 0, 0}));     // lower-case hex reads as 0
    EXPECT_EQ(Pixel(image, 2, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Pixel(image, 0, 1), (std::vector<uint8_t>{0x9F, 0xAB, 0x12}));
    EXPECT_EQ(Pixel(image, 2, 1), (std::vector<uint8_t>{255, 0, 255}));
}

TEST(MemPixelData, TextPictureRepeatedKeyTakesTheLastColour) {
    const char* picture[] = {"1 1 2 1", "a\tc #FF0000", "a\tc #0000FF", "a"};
    MemPixelData image(picture);
    // Blue from the second line wins; #0000FF is stored blue first as 255, 0, 0.
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
}

TEST(MemPixelData, TextPictureWithTwoCharacterKeys) {
    // With two characters per key the row "cdab" splits into "cd" and "ab", so two pixels take
    // four characters.
    const char* picture[] = {"2 1 2 2", "ab\tc #00FF00", "cd\tc #0000FF", "cdab"};
    MemPixelData image(picture);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{0, 255, 0}));
}

TEST(MemPixelData, DamagedTextPicturesGiveBlackOrEmptyImages) {
    ConsoleCapture console;
    // Unknown key and a short row: those pixels stay black.
    const char* unknown[] = {"3 2 1 1", "a\tc #FFFFFF", "azz", "a", nullptr};
    MemPixelData image(unknown);
    EXPECT_EQ(Pixel(image, 0, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(image, 1, 0), (std::vector<uint8_t>{0, 0, 0}));
    // Row 1 holds a single character for a width of 3, so this pixel lies past the end of its
    // string.
    EXPECT_EQ(Pixel(image, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
    // Missing rows and a short colour word neither crash nor read past the lines.
    const char* truncated[] = {"2 4 1 1", "a\tc #FF", "aa", nullptr};
    MemPixelData cut(truncated);
    // The null ends the lines after one row, yet the image keeps the height from its header and
    // the other three rows stay black.
    EXPECT_EQ(cut.height, 4);
    // "#FF" holds only the red digits; green and blue read as 0, which gives 0, 0, 255 in stored
    // order.
    EXPECT_EQ(Pixel(cut, 0, 0), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(Pixel(cut, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
    // A header that is not four numbers gives an empty image.
    const char* garbage[] = {"two by two", nullptr};
    MemPixelData empty(garbage);
    EXPECT_EQ(empty.width, 0);
    EXPECT_FALSE(g_lines.empty());
}

// --- run-length rows -------------------------------------------------------------------------------------

namespace {

// The row is sized at once: GCC 12, optimising across files, reads an insert at the end of a full vector as a
// read past its buffer and warns.
std::vector<uint8_t> Row(const std::vector<uint8_t>& runs) {
    std::vector<uint8_t> row(3 + runs.size());
    row[0] = 0x0A;
    // The length counts the run bytes only, not the three header bytes, and is stored low byte
    // first: 300 would become 0x2C, 0x01. It has 16 bits, so runs must stay below 65536 bytes.
    row[1] = uint8_t(runs.size());
    row[2] = uint8_t(runs.size() >> 8);
    std::copy(runs.begin(), runs.end(), row.begin() + 3);
    return row;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int width, bool* ok = nullptr) {
    // Filled with 0xEE so that a byte the decoder never wrote can be told from a transparent 0.
    std::vector<uint8_t> out(size_t(width) * 4, 0xEE);
    RLEDecoder decoder(data.data(), data.size());
    bool result = decoder.DecodeRow(out.data(), width);
    if (ok)
        *ok = result;
    return out;
}

} // namespace

TEST(RLEDecoder, TransparentRow) {
    // A run is a kind byte and a 16-bit count, low byte first. Kind 0 is transparent and carries
    // no colour, so these three bytes cover all 100 pixels.
    std::vector<uint8_t> row = Row({0, 100, 0});
    EXPECT_EQ(row, (std::vector<uint8_t>{0x0A, 3, 0, 0, 100, 0}));
    bool ok = false;
    EXPECT_EQ(Decode(row, 100, &ok), std::vector<uint8_t>(400, 0));
    EXPECT_TRUE(ok);
}

TEST(RLEDecoder, RunKindsExpandTo8BitChannels) {
    // Kinds 3 and 4 repeat one colour, while 1 and 2 carry colours for their pixels; 1 and 3 put
    // an alpha byte before the colour. Colours are RGB565, low byte first: 0x00, 0xF8 is 0xF800,
    // full red, and decodes to 0, 0, 255, 255. Alpha goes from 0 to 31, so 31 becomes 255 and 16
    // becomes 132.
    struct Case {
        const char* name;
        std::vector<uint8_t> runs;
        int width;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"opaque fill red", {4, 1, 0, 0x00, 0xF8}, 1, {0, 0, 255, 255}},
        {"translucent fill blue", {3, 2, 0, 16, 0x1F, 0x00}, 2, {255, 0, 0, 132, 255, 0, 0, 132}},
        {"opaque literal", {2, 2, 0, 0xE0, 0x07, 0x1F, 0x00}, 2, {0, 255, 0, 255, 255, 0, 0, 255}},
        {"translucent literal", {1, 1, 0, 31, 0xFF, 0xFF}, 1, {255, 255, 255, 255}},
        {"mixed", {0, 1, 0, 4, 1, 0, 0x1F, 0x00}, 2, {0, 0, 0, 0, 255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(Decode(Row(c.runs), c.width, &ok), c.pixels) << c.name;
        EXPECT_TRUE(ok) << c.name;
    }
}

TEST(RLEDecoder, RowsFollowEachOther) {
    std::vector<uint8_t> data = Row({4, 2, 0, 0x00, 0xF8});
    std::vector<uint8_t> second = Row({0, 2, 0});
    data.insert(data.end(), second.begin(), second.end());
    RLEDecoder decoder(data.data(), data.size());
    std::vector<uint8_t> out(8);
    EXPECT_TRUE(decoder.DecodeRow(out.data(), 2));
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
    EXPECT_TRUE(decoder.DecodeRow(out.data(), 2));
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0));
    // The position ends after both rows: 3 + 5 bytes for the first and 3 + 3 for the second, 14 in
    // all.
    EXPECT_EQ(decoder.Position(), data.size());
}

TEST(RLEDecoder, DamagedRowsAreCompletedTransparentWithoutReadingPastTheData) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"wrong tag", {0x0B, 3, 0, 4, 2, 0}},
        {"row length past the end", {0x0A, 200, 0, 4, 2, 0, 0x00, 0xF8}},
        {"run count beyond the width", Row({4, 9, 0, 0x00, 0xF8})},
        {"unknown run kind", Row({7, 2, 0})},
        {"literal cut short", Row({2, 2, 0, 0x00})},
        {"fill without its colour", Row({4, 2, 0})},
        {"runs short of the width", Row({0, 1, 0})},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        // Exact-size heap copy so AddressSanitizer sees any over-read.
        std::vector<uint8_t> exact(c.data.begin(), c.data.end());
        // Starts as true, so the false expected below can only come from the decoder.
        bool ok = true;
        std::vector<uint8_t> pixels = Decode(exact, 2, &ok);
        EXPECT_FALSE(ok) << c.name;
        // Byte 7 is the alpha of the second and last pixel, so it still holds the 0xEE from Decode
        // if the decoder gave up early.
        EXPECT_NE(pixels[7], 0xEE) << c.name << ": every pixel is written";
    }
}

TEST(PixelDataRLE, CopiesItsBytes) {
    std::vector<uint8_t> row = Row({0, 4, 0});
    PixelDataRLE rle(4, 1, int(row.size()), row.data());
    EXPECT_EQ(rle.kind, PixelData::KIND_RLE);
    EXPECT_EQ(rle.format, PF_RLE);
    EXPECT_EQ(rle.pitch, 0);
    EXPECT_EQ(rle.dataSize, 6);
    // A different address shows that the object holds its own copy and does not depend on the
    // caller's buffer.
    EXPECT_NE(rle.GetData(), row.data());
    rle.ReleaseData();
    EXPECT_EQ(rle.GetData(), nullptr);
}
