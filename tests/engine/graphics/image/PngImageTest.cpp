/*
 * Compares the PNG loader with libpng's simplified reader over generated files, byte for byte in
 * the engine's own channel order. MakePngs has a Python script write one file per Spec and returns
 * them in the same order; each goes through LoadBytes on one side and Reference on the other. The
 * other tests damage such files, or put two in one stream to see where a loader stops reading.
 */
#include "ImageTestUtil.h"

#include "engine/graphics/image/PngImageLoader.h"

#include <png.h>

using namespace ImageTest;
using Vorn::SmartPtr;

namespace {

// type is the PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGBA. The fields are
// filled by position and passed to the script in this order.
struct Spec {
    int type, depth;
    bool interlace, trns;
    int w, h, seed;
};

// One python run writes them all (the interpreter's start is the slow part).
std::vector<Bytes> MakePngs(const TempDir& dir, const std::vector<Spec>& specs) {
    std::string command = "python3 '" + DataDir() + "make_png.py'";
    for (size_t i = 0; i < specs.size(); ++i) {
        const Spec& s = specs[i];
        command += " '" + (dir / ("p" + std::to_string(i) + ".png")) + "' " + std::to_string(s.type) + " " +
                   std::to_string(s.depth) + " " + std::to_string(int(s.interlace)) + " " +
                   std::to_string(int(s.trns)) + " " + std::to_string(s.w) + " " + std::to_string(s.h) + " " +
                   std::to_string(s.seed);
    }
    EXPECT_EQ(Shell(command), 0) << command;
    std::vector<Bytes> files;
    for (size_t i = 0; i < specs.size(); ++i)
        files.push_back(ReadBytes(dir / ("p" + std::to_string(i) + ".png")));
    return files;
}

// libpng's own simplified decoder, in the byte order the engine's format holds. It reads a 16-bit file without a
// gamma chunk as linear light, so those are read at 16 bits (premultiplied where there is alpha, which is undone
// here) and cut to their top byte as the engine does.
Bytes Reference(const Bytes& file, int format, bool sixteen, int& w, int& h) {
    png_image image{};
    // libpng refuses the struct unless the version is set and its opaque pointer is null, hence
    // the empty braces above.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    image.format = format == Vorn::PF_A8 ? PNG_FORMAT_GRAY : format == Vorn::PF_RGB888 ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    if (sixteen)
        image.format |= PNG_FORMAT_FLAG_LINEAR;
    // PNG_IMAGE_SIZE depends on the format, so this has to follow both format lines; linear
    // samples take two bytes.
    std::vector<uint8_t> raw(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, raw.data(), 0, nullptr))
        return {};
    w = int(image.width);
    h = int(image.height);
    if (!sixteen)
        return raw;
    const uint16_t* v = reinterpret_cast<const uint16_t*>(raw.data());
    const size_t n = raw.size() / 2;
    const int channels = format == Vorn::PF_A8 ? 1 : format == Vorn::PF_RGB888 ? 3 : 4;
    Bytes out(n);
    for (size_t i = 0; i < n; i += size_t(channels)) {
        const unsigned a = channels == 4 ? v[i + 3] : 65535;
        for (int c = 0; c < channels; ++c) {
            unsigned value = v[i + size_t(c)];
            // Rounded division by alpha: value 16384 under alpha 32768 gives 32768, top byte 128.
            // The largest product, 65535 x 65535, plus half of alpha still fits in 32 bits. Alpha
            // 0 has no colour to recover and gives 0.
            if (channels == 4 && c < 3)
                value = a ? std::min(65535u, (value * 65535u + a / 2) / a) : 0;
            out[i + size_t(c)] = uint8_t(value >> 8);
        }
    }
    return out;
}

} // namespace

TEST(PngImageTest, EveryColourTypeDepthTransparencyAndInterlacingMatchesLibpng) {
    TempDir dir;
    struct Case {
        int type, depth;
        bool trns;
        int format;
    };
    // Any transparency means RGBA, even for grey or palette files; without it grey becomes A8 and
    // palette RGB888, whatever the depth.
    const Case cases[] = {
        {0, 1, false, Vorn::PF_A8},       {0, 2, false, Vorn::PF_A8},        {0, 4, false, Vorn::PF_A8},
        {0, 8, false, Vorn::PF_A8},       {0, 16, false, Vorn::PF_A8},       {0, 8, true, Vorn::PF_RGBA8888},
        {0, 2, true, Vorn::PF_RGBA8888},  {2, 8, false, Vorn::PF_RGB888},    {2, 16, false, Vorn::PF_RGB888},
        {2, 8, true, Vorn::PF_RGBA8888},  {3, 1, false, Vorn::PF_RGB888},    {3, 4, false, Vorn::PF_RGB888},
        {3, 8, false, Vorn::PF_RGB888},   {3, 8, true, Vorn::PF_RGBA8888},   {3, 2, true, Vorn::PF_RGBA8888},
        {4, 8, false, Vorn::PF_RGBA8888}, {4, 16, false, Vorn::PF_RGBA8888}, {6, 8, false, Vorn::PF_RGBA8888},
        {6, 16, false, Vorn::PF_RGBA8888},
    };
    // Each case gives two neighbouring specs, plain then interlaced, so k / 2 below finds the
    // case: specs 4 and 5 belong to case 2. At 13 pixels wide, rows of less than 8 bits a pixel
    // end inside a byte.
    std::vector<Spec> specs;
    for (const Case& c : cases)
        for (bool interlace : {false, true})
            specs.push_back(Spec{c.type, c.depth, interlace, c.trns, 13, 11, int(specs.size()) + 1});
    const std::vector<Bytes> files = MakePngs(dir, specs);
    for (size_t k = 0; k < specs.size(); ++k) {
        const Case& c = cases[k / 2];
        const bool interlace = specs[k].interlace;
        {
            SCOPED_TRACE("type " + std::to_string(c.type) + " depth " + std::to_string(c.depth) + " trns " +
                         std::to_string(c.trns) + " interlace " + std::to_string(interlace));
            const Bytes& file = files[k];
            ASSERT_FALSE(file.empty());
            SmartPtr<Vorn::PixelData> pixels = LoadBytes(file);
            ASSERT_NE(pixels.Get(), nullptr);
            EXPECT_EQ(pixels->format, c.format);
            int w = 0, h = 0;
            const Bytes expected = Reference(file, c.format, c.depth == 16, w, h);
            ASSERT_EQ(w, pixels->width);
            ASSERT_EQ(h, pixels->height);
            // Rows have to be packed without padding, and the loop below relies on the equal
            // sizes.
            ASSERT_EQ(expected.size(), size_t(pixels->pitch) * size_t(h));
            // Undoing libpng's premultiplication of 16-bit colour can be one off.
            const int tolerance = c.depth == 16 && c.format == Vorn::PF_RGBA8888 ? 1 : 0;
            int worst = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                worst = std::max(worst, std::abs(int(expected[i]) - int(pixels->GetData()[i])));
            EXPECT_LE(worst, tolerance);
        }
    }
}

TEST(PngImageTest, DamagedPngsAreRefused) {
    TempDir dir;
    const std::vector<Bytes> pngs = MakePngs(dir, {{6, 8, false, false, 16, 16, 3}, {3, 4, true, true, 9, 7, 4}});
    const Bytes& good = pngs[0];
    ASSERT_TRUE(Loads(good));
    // Signature right, data damaged: the first IDAT byte (the zlib header) and the image CRC.
    Bytes bad = good;
    bad[bad.size() / 2] ^= 0xFF;
    EXPECT_FALSE(Loads(bad));
    // Enough for the probe, but only half of the 8-byte signature.
    EXPECT_FALSE(Loads(Bytes(good.begin(), good.begin() + 4)));
    // The end chunk takes 12 bytes, so the cut goes 18 bytes further into the data before it.
    EXPECT_FALSE(Loads(Bytes(good.begin(), good.end() - 30)));
    ExpectDamageSurvived(good);
    ExpectDamageSurvived(pngs[1]);
}

TEST(PngImageTest, TwoPngsBackToBackLoadOneAfterTheOther) {
    TempDir dir;
    const std::vector<Bytes> pngs = MakePngs(dir, {{2, 8, false, false, 5, 3, 5}, {0, 8, true, false, 4, 6, 6}});
    const Bytes& first = pngs[0];
    const Bytes& second = pngs[1];
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    SmartPtr<MemFile> file = new MemFile(both);
    SmartPtr<Vorn::PixelData> a, b;
    {
        // Built directly, since CreateForFile would rewind and find the first picture again.
        SmartPtr<Vorn::PngImageLoader> loader = new Vorn::PngImageLoader(file.Get());
        a = loader->LoadPixelData();
    } // the first loader reads its end chunk as it goes
    // No read-ahead is allowed: the second loader starts wherever the first one left the file.
    EXPECT_EQ(file->position, first.size());
    {
        SmartPtr<Vorn::PngImageLoader> loader = new Vorn::PngImageLoader(file.Get());
        b = loader->LoadPixelData();
    }
    ASSERT_NE(a.Get(), nullptr);
    ASSERT_NE(b.Get(), nullptr);
    // Size and format differ between the two, so a picture loaded twice would show.
    EXPECT_EQ(a->width, 5);
    EXPECT_EQ(b->width, 4);
    EXPECT_EQ(b->format, Vorn::PF_A8);
}
