#include "ImageTestUtil.h"

#include "engine/graphics/image/DxtDecoder.h"
#include "engine/graphics/image/Etc1Decoder.h"
#include "engine/graphics/image/PvrtcDecoder.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Surface.h"
#include "tests/engine/graphics/GraphicsTest.h"

#include <GLES2/gl2ext.h>

using namespace ImageTest;
using Vorn::SmartPtr;

namespace {

Bytes RandomBytes(size_t n, uint32_t seed) {
    Bytes out(n);
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return out;
}

Bytes Dds(int w, int h, const char* fourCC, const Bytes& blocks, int dxgi = -1) {
    Bytes b;
    PutText(b, "DDS ");
    PutLE32(b, 124);
    PutLE32(b, 0x81007);
    PutLE32(b, uint32_t(h));
    PutLE32(b, uint32_t(w));
    b.resize(84, 0);
    PutText(b, fourCC);
    b.resize(128, 0);
    if (dxgi >= 0) {
        PutLE32(b, uint32_t(dxgi));
        b.resize(148, 0);
    }
    b.insert(b.end(), blocks.begin(), blocks.end());
    return b;
}

Bytes PvrV3(int w, int h, uint32_t pixelFormat, const Bytes& data, uint32_t metadata = 0) {
    Bytes b;
    PutLE32(b, 0x03525650);
    PutLE32(b, 0);
    PutLE32(b, pixelFormat);
    PutLE32(b, 0);
    PutLE32(b, 0);
    PutLE32(b, 0);
    PutLE32(b, uint32_t(h));
    PutLE32(b, uint32_t(w));
    PutLE32(b, 1);
    PutLE32(b, 1);
    PutLE32(b, 1);
    PutLE32(b, 1);
    PutLE32(b, metadata);
    b.resize(b.size() + metadata, 0xAB);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A PVR v3 file whose header claims more metadata than the file holds (without writing it: 2 GiB of it made
// the fixture, not the loader, the slowest test of the suite).
Bytes PvrV3MetadataBeyondFile(uint32_t metadata) {
    Bytes b = PvrV3(8, 8, 3, RandomBytes(32, 1));
    for (int i = 0; i < 4; ++i)
        b[48 + i] = uint8_t(metadata >> (8 * i));
    return b;
}

Bytes PvrV2(int w, int h, uint32_t type, bool alpha, uint32_t bpp, const Bytes& data) {
    Bytes b;
    PutLE32(b, 52);
    PutLE32(b, uint32_t(h));
    PutLE32(b, uint32_t(w));
    PutLE32(b, 0);
    PutLE32(b, type | (alpha ? 0x8000 : 0));
    PutLE32(b, uint32_t(data.size()));
    PutLE32(b, bpp);
    b.resize(44, 0);
    PutText(b, "PVR!");
    PutLE32(b, 1);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// One PVRTC word: modulation bits, then the colour word (colour A in the low half with the mode bit).
void PutWord(Bytes& b, uint32_t modulation, uint32_t colourA, uint32_t colourB, bool mode) {
    PutLE32(b, modulation);
    PutLE32(b, (colourA & 0xFFFE) | (mode ? 1u : 0u) | (colourB << 16));
}

// Opaque colour A (R5 G5 B4) and colour B (R5 G5 B5).
uint32_t OpaqueA(unsigned r5, unsigned g5, unsigned b4) { return 0x8000 | r5 << 10 | g5 << 5 | b4 << 1; }
uint32_t OpaqueB(unsigned r5, unsigned g5, unsigned b5) { return 0x8000 | r5 << 10 | g5 << 5 | b5; }
uint8_t E5(unsigned v) { return uint8_t(v << 3 | v >> 2); }

// Uploads blocks as a compressed texture and reads back what the GPU decodes, R, G, B, A per pixel.
std::vector<uint8_t> GpuDecode(GLenum internalFormat, int w, int h, const Bytes& blocks) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, GLsizei(blocks.size()), blocks.data());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    std::vector<uint8_t> pixels = VornTest::ReadTexture(texture, w, h);
    glDeleteTextures(1, &texture);
    return pixels;
}

// Largest difference per channel (R, G, B, A) between BGRA software output and RGBA GPU output.
std::array<int, 4> Difference(const uint8_t* bgra, const std::vector<uint8_t>& rgba, size_t pixels) {
    std::array<int, 4> worst{};
    for (size_t i = 0; i < pixels; ++i) {
        const int soft[4] = {bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4 + 0], bgra[i * 4 + 3]};
        for (int c = 0; c < 4; ++c)
            worst[size_t(c)] = std::max(worst[size_t(c)], std::abs(soft[c] - int(rgba[i * 4 + size_t(c)])));
    }
    return worst;
}

class GpuDecodeTest : public VornTest::GraphicsTest {
protected:
    GpuDecodeTest() { contextWidth = contextHeight = 64; }
};

} // namespace

// Random blocks reach every mode of the formats (both DXT1 colour modes, both DXT5 alpha modes, both ETC1 modes
// and flips). Stated tolerances against Mesa: interpolated DXT colours and alphas within 2; the RGB565 output the
// DXT1 loader uses within 6 (red, blue) and 4 (green); ETC1 exact.
TEST_F(GpuDecodeTest, DxtMatchesTheGpu) {
    if (!Vorn::OpenGL::GetCaps().dxtc)
        GTEST_SKIP() << "no S3TC on this GL";
    const int w = 32, h = 32;
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Bytes dxt1 = RandomBytes(Vorn::DxtDecoder::DataSize(w, h, 8), seed);
        std::vector<uint8_t> soft(size_t(w) * h * 4);
        Vorn::DxtDecoder::DecodeDXT1(dxt1.data(), w, h, soft.data());
        const std::vector<uint8_t> gpu = GpuDecode(GL_COMPRESSED_RGB_S3TC_DXT1_EXT, w, h, dxt1);
        std::array<int, 4> d = Difference(soft.data(), gpu, size_t(w) * h);
        EXPECT_LE(std::max({d[0], d[1], d[2]}), 2);

        std::vector<uint16_t> words(size_t(w) * h);
        Vorn::DxtDecoder::DecodeDXT1(dxt1.data(), w, h, words.data());
        for (size_t i = 0; i < words.size(); ++i) {
            soft[i * 4 + 2] = E5(words[i] >> 11);
            soft[i * 4 + 1] = uint8_t(((words[i] >> 5) & 63) << 2 | ((words[i] >> 5) & 63) >> 4);
            soft[i * 4 + 0] = E5(words[i] & 31);
        }
        d = Difference(soft.data(), gpu, size_t(w) * h);
        EXPECT_LE(std::max({d[0], d[2]}), 6);
        EXPECT_LE(d[1], 4);

        for (GLenum format : {GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), GLenum(0x83F2)}) { // DXT5, DXT3
            const Bytes blocks = RandomBytes(Vorn::DxtDecoder::DataSize(w, h, 16), seed + 10);
            if (format == 0x83F2)
                Vorn::DxtDecoder::DecodeDXT3(blocks.data(), w, h, soft.data());
            else
                Vorn::DxtDecoder::DecodeDXT5(blocks.data(), w, h, soft.data());
            d = Difference(soft.data(), GpuDecode(format, w, h, blocks), size_t(w) * h);
            EXPECT_LE(std::max({d[0], d[1], d[2]}), 2) << std::hex << format;
            // llvmpipe's interpolated alphas are off the exact sevenths by up to 2.
            EXPECT_LE(d[3], 2) << std::hex << format;
        }
    }
}

TEST_F(GpuDecodeTest, Etc1MatchesTheGpuExactly) {
    if (!Vorn::OpenGL::GetCaps().etc)
        GTEST_SKIP() << "no ETC1 on this GL";
    const int w = 32, h = 32;
    Bytes blocks = RandomBytes(Vorn::Etc1Decoder::DataSize(w, h), 9);
    // A differential block whose second colour leaves the 5-bit range is not ETC1 (ETC2 gives such blocks other
    // meanings); those become individual-mode blocks here.
    for (size_t b = 0; b < blocks.size(); b += 8) {
        for (int c = 0; c < 3; ++c) {
            const int v = blocks[b + size_t(c)] >> 3, d = blocks[b + size_t(c)] & 7;
            if (v + (d >= 4 ? d - 8 : d) < 0 || v + (d >= 4 ? d - 8 : d) > 31)
                blocks[b + 3] &= uint8_t(~2);
        }
    }
    std::vector<uint8_t> soft(size_t(w) * h * 4);
    Vorn::Etc1Decoder::Decode(blocks.data(), w, h, soft.data(), 4);
    const std::array<int, 4> d = Difference(soft.data(), GpuDecode(GL_ETC1_RGB8_OES, w, h, blocks), size_t(w) * h);
    EXPECT_EQ(std::max({d[0], d[1], d[2]}), 0);
}

#if defined(__SANITIZE_ADDRESS__)
namespace {
bool g_noLeakCheckAtExit = false;
}
// The leak checker's tracer crashed at exit, every time, after the test below had passed when it ran beside the
// whole suite (it stops Mesa's threads after a python child has run); that test's process skips the exit check.
extern "C" int __lsan_is_turned_off() { return g_noLeakCheckAtExit ? 1 : 0; }
#endif

// A PVR+ image is drawn (by the composite program, on the GPU) as the content tools show it: colour from the
// colour part, transparency 255 minus the alpha part's first channel; grey PNG parts included.
TEST_F(GpuDecodeTest, PvrPlusWithPngPartsDrawsWhatTheToolShows) {
#if defined(__SANITIZE_ADDRESS__)
    g_noLeakCheckAtExit = true;
#endif
    TempDir dir;
    ASSERT_EQ(Shell("python3 '" + DataDir() + "make_png.py' '" + (dir / "grey.png") + "' 0 8 0 0 8 8 3 '" +
                    (dir / "rgb.png") + "' 2 8 0 0 8 8 4 '" + (dir / "alpha.png") + "' 0 8 0 0 8 8 5"),
              0);
    struct Case {
        const char* colour;
        const char* alpha;
    };
    const Case cases[] = {{"grey.png", "alpha.png"}, {"rgb.png", "alpha.png"}, {"grey.png", "rgb.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + " + " + c.alpha);
        Bytes file;
        PutText(file, "PVR+");
        file.push_back(0x00); // PNG colour, PNG alpha
        const Bytes colour = ReadBytes(dir / c.colour), alpha = ReadBytes(dir / c.alpha);
        file.insert(file.end(), colour.begin(), colour.end());
        file.insert(file.end(), alpha.begin(), alpha.end());
        SmartPtr<Vorn::PixelData> data = LoadBytes(file);
        ASSERT_NE(data.Get(), nullptr);
        Vorn::ImagePixels shown; // what vorntool writes
        ASSERT_TRUE(shown.From(data.Get()));
        ASSERT_EQ(shown.channels, 4);

        SmartPtr<Vorn::Surface> image = new Vorn::Surface(data.Get());
        SmartPtr<Vorn::Surface> canvas = new Vorn::Surface(8, 8, Vorn::PF_RGBA8888);
        const uint8_t background[3] = {0, 0, 255};
        canvas->Clear(Vorn::Color{background[0], background[1], background[2], 255});
        canvas->Blit(0, 0, image, Vorn::Rect{0, 0, 8, 8});
        const std::vector<uint8_t> drawn =
            VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(canvas->GetPixelData()), 8, 8);
        int worst = 0;
        for (size_t i = 0; i < 64; ++i) {
            const float a = float(shown.data[i * 4 + 3]) / 255.0f;
            for (size_t k = 0; k < 3; ++k) {
                const float expected = float(shown.data[i * 4 + k]) * a + float(background[k]) * (1.0f - a);
                worst = std::max(worst, std::abs(int(drawn[i * 4 + k]) - int(expected + 0.5f)));
            }
        }
        EXPECT_LE(worst, 2);
    }
}

TEST(PvrtcDecoderTest, HandBuiltBlocksGiveTheirColours) {
    const uint32_t a = OpaqueA(31, 0, 0), b = OpaqueB(0, 0, 31);
    struct Case {
        int bpp;
        uint32_t modulation;
        bool mode;
        uint8_t bgra[4];
    };
    const Case cases[] = {
        {4, 0x00000000, false, {0, 0, 255, 255}},   // all colour A
        {4, 0xFFFFFFFF, false, {255, 0, 0, 255}},   // all colour B
        {4, 0x55555555, false, {95, 0, 159, 255}},  // 3/8 of the way: (255 * 5 + 0 * 3) / 8
        {4, 0xAAAAAAAA, false, {159, 0, 95, 255}},  // 5/8
        {4, 0x55555555, true, {127, 0, 127, 255}},  // punch-through mode, value 1: half way
        {4, 0xAAAAAAAA, true, {127, 0, 127, 0}},    // punch-through mode, value 2: half way and transparent
        {2, 0x00000000, false, {0, 0, 255, 255}},   // 2 bpp direct: one bit per pixel
        {2, 0xFFFFFFFF, false, {255, 0, 0, 255}},
        {2, 0xFFFFFFFE, true, {255, 0, 0, 255}},    // interpolated, all stored values 3 (bit 0 clear: both axes)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bpp, modulation " << std::hex << c.modulation);
        const int w = 16, h = 16;
        Bytes data;
        for (size_t i = 0; i < Vorn::PvrtcDecoder::DataSize(w, h, c.bpp) / 8; ++i)
            PutWord(data, c.modulation, a, b, c.mode);
        std::vector<uint8_t> out(size_t(w) * h * 4);
        EXPECT_EQ(Vorn::PvrtcDecoder::Decode(data.data(), w, h, c.bpp, out.data()), data.size());
        for (size_t i = 0; i < out.size(); i += 4)
            ASSERT_EQ(Bytes(out.begin() + ptrdiff_t(i), out.begin() + ptrdiff_t(i) + 4), Bytes(c.bgra, c.bgra + 4)) << i / 4;
    }
}

TEST(PvrtcDecoderTest, WordsAreInMortonOrderAndColoursUpscaleBilinearly) {
    // 8 x 8 at 4 bpp: 2 x 2 words, stored (0,0), (0,1), (1,0), (1,1): y takes the lower bit.
    const unsigned reds[4] = {0, 10, 20, 31};
    Bytes data;
    for (unsigned r : reds)
        PutWord(data, 0, OpaqueA(r, 0, 0), OpaqueB(r, 0, 0), false);
    std::vector<uint8_t> out(8 * 8 * 4);
    Vorn::PvrtcDecoder::Decode(data.data(), 8, 8, 4, out.data());
    auto red = [&](int x, int y) { return out[size_t(y * 8 + x) * 4 + 2]; };
    // A word's centre pixel (2 in from its corner) shows that word alone.
    EXPECT_EQ(red(2, 2), E5(0));
    EXPECT_EQ(red(2, 6), E5(10));
    EXPECT_EQ(red(6, 2), E5(20));
    EXPECT_EQ(red(6, 6), E5(31));
    // Half way between two centres: the mean of their 5-bit reds, widened.
    EXPECT_EQ(red(4, 2), E5(10));
    EXPECT_EQ(Vorn::PvrtcDecoder::Decode(data.data(), 8, 6, 4, out.data()), 0u); // not a power of two
}

class CompressedLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { Vorn::ImageLoader::SetSoftwareDecoding(true); }
    void TearDown() override { Vorn::ImageLoader::SetSoftwareDecoding(false); }
    // The GPU paths only build block storage here, so the flags can be claimed without a GL.
    void ClaimGpu(const char* extension) {
        Vorn::OpenGL::AddExtensions(extension);
        Vorn::ImageLoader::SetSoftwareDecoding(false);
    }
};

TEST_F(CompressedLoaderTest, DdsInSoftware) {
    const Bytes dxt5 = RandomBytes(256 / 4 * 128 / 4 * 16, 4);
    for (const Bytes& file : {Dds(256, 128, "DXT5", dxt5), Dds(256, 128, "DX10", dxt5, 77)}) {
        SmartPtr<Vorn::PixelData> pixels = LoadBytes(file);
        ASSERT_NE(pixels.Get(), nullptr);
        EXPECT_EQ(pixels->kind, Vorn::PixelData::KIND_MEMORY);
        EXPECT_EQ(pixels->format, Vorn::PF_RGBA8888);
        std::vector<uint8_t> expected(256 * 128 * 4);
        Vorn::DxtDecoder::DecodeDXT5(dxt5.data(), 256, 128, expected.data());
        EXPECT_EQ(0, std::memcmp(pixels->GetData(), expected.data(), expected.size()));
    }
    // Sides that are not a multiple of 4 end in partial blocks; BC1 through DX10 is DXT1.
    SmartPtr<Vorn::PixelData> odd = LoadBytes(Dds(10, 6, "DX10", RandomBytes(3 * 2 * 8, 5), 71));
    ASSERT_NE(odd.Get(), nullptr);
    EXPECT_EQ(odd->format, Vorn::PF_RGB565);
    EXPECT_EQ(odd->width, 10);
    SmartPtr<Vorn::PixelData> dxt3 = LoadBytes(Dds(8, 8, "DXT3", RandomBytes(4 * 16, 6)));
    ASSERT_NE(dxt3.Get(), nullptr);
    EXPECT_EQ(dxt3->format, Vorn::PF_RGBA8888);
}

TEST_F(CompressedLoaderTest, DdsBlocksGoToATextureWithS3tc) {
    ClaimGpu("GL_EXT_texture_compression_s3tc");
    const Bytes blocks = RandomBytes(25 * 15 * 8, 7);
    SmartPtr<Vorn::PixelData> pixels = LoadBytes(Dds(100, 60, "DXT1", blocks));
    ASSERT_NE(pixels.Get(), nullptr);
    ASSERT_EQ(pixels->kind, Vorn::PixelData::KIND_TEXTURE);
    Vorn::PixelDataGL* texture = static_cast<Vorn::PixelDataGL*>(pixels.Get());
    EXPECT_EQ(texture->format, Vorn::PF_DXT1);
    EXPECT_EQ(texture->upload->textureWidth, 128);
    for (int row = 0; row < 15; ++row) // block rows 256 bytes apart
        EXPECT_EQ(0, std::memcmp(texture->GetData() + row * 256, blocks.data() + row * 200, 200)) << row;
    SmartPtr<Vorn::PixelData> dxt5 = LoadBytes(Dds(256, 128, "DXT5", RandomBytes(32768, 8)));
    ASSERT_NE(dxt5.Get(), nullptr);
    EXPECT_EQ(static_cast<Vorn::PixelDataGL*>(dxt5.Get())->upload->size, 32768);
}

TEST_F(CompressedLoaderTest, PvrHeadersGiveTheirFormats) {
    ClaimGpu("GL_IMG_texture_compression_pvrtc");
    struct Case {
        Bytes file;
        int format;
    };
    const Case cases[] = {
        {PvrV3(32, 32, 2, RandomBytes(512, 1)), Vorn::PF_PVRTC4_RGB},
        {PvrV3(32, 32, 3, RandomBytes(512, 1), 20), Vorn::PF_PVRTC4_RGBA},
        {PvrV3(32, 32, 0, RandomBytes(256, 1)), Vorn::PF_PVRTC2_RGB},
        {PvrV3(32, 32, 1, RandomBytes(256, 1)), Vorn::PF_PVRTC2_RGBA},
        {PvrV2(32, 32, 0x18, false, 2, RandomBytes(256, 1)), Vorn::PF_PVRTC2_RGB},
        {PvrV2(32, 32, 0x19, true, 4, RandomBytes(512, 1)), Vorn::PF_PVRTC4_RGBA},
    };
    for (const Case& c : cases) {
        SmartPtr<Vorn::PixelData> pixels = LoadBytes(c.file);
        ASSERT_NE(pixels.Get(), nullptr);
        EXPECT_EQ(pixels->kind, Vorn::PixelData::KIND_TEXTURE);
        EXPECT_EQ(pixels->format, c.format);
        EXPECT_EQ(0, std::memcmp(pixels->GetData(), c.file.data() + c.file.size() - (c.format <= 8 ? 256 : 512),
                                 c.format <= 8 ? 256 : 512));
    }
}

TEST_F(CompressedLoaderTest, PvrAndEtcInSoftware) {
    Bytes pvrtc;
    for (int i = 0; i < 4 * 4; ++i)
        PutWord(pvrtc, 0, OpaqueA(31, 0, 0), OpaqueB(0, 31, 0), false);
    SmartPtr<Vorn::PixelData> pvr = LoadBytes(PvrV3(16, 16, 3, pvrtc));
    ASSERT_NE(pvr.Get(), nullptr);
    EXPECT_EQ(pvr->format, Vorn::PF_RGBA8888);
    EXPECT_EQ(Bytes(pvr->GetData(), pvr->GetData() + 4), (Bytes{0, 0, 255, 255}));

    const Bytes etc = RandomBytes(8 * 4 * 8, 3);
    for (const Bytes& file : {PvrV3(32, 16, 6, etc, 8), PvrV2(32, 16, 0x36, false, 4, etc)}) {
        SmartPtr<Vorn::PixelData> pixels = LoadBytes(file);
        ASSERT_NE(pixels.Get(), nullptr);
        EXPECT_EQ(pixels->format, Vorn::PF_RGB888);
        std::vector<uint8_t> expected(32 * 16 * 3);
        Vorn::Etc1Decoder::Decode(etc.data(), 32, 16, expected.data(), 3);
        EXPECT_EQ(0, std::memcmp(pixels->GetData(), expected.data(), expected.size()));
    }
}

TEST_F(CompressedLoaderTest, PvrPlusJoinsColourAndAlpha) {
    Bytes pvrtc;
    for (int i = 0; i < 4 * 4; ++i)
        PutWord(pvrtc, 0, OpaqueA(31, 0, 0), OpaqueB(0, 31, 0), false);
    Bytes etcBlock = {0x80, 0x80, 0x80, 0x00, 0, 0, 0, 0}; // individual mode, grey 0x88, modifier +2
    Bytes etc;
    for (int i = 0; i < 16; ++i)
        etc.insert(etc.end(), etcBlock.begin(), etcBlock.end());
    Bytes file;
    PutText(file, "PVR+");
    file.push_back(0x09); // colour kind 1 (PVRTC), alpha kind 2 (ETC1)
    const Bytes colour = PvrV3(16, 16, 3, pvrtc), alpha = PvrV3(16, 16, 6, etc);
    file.insert(file.end(), colour.begin(), colour.end());
    file.insert(file.end(), alpha.begin(), alpha.end());
    SmartPtr<Vorn::PixelData> pixels = LoadBytes(file);
    ASSERT_NE(pixels.Get(), nullptr);
    ASSERT_EQ(pixels->kind, Vorn::PixelData::KIND_COMPOSITE);
    Vorn::ImagePixels rgba;
    ASSERT_TRUE(rgba.From(pixels.Get()));
    EXPECT_EQ(Bytes(rgba.data.begin(), rgba.data.begin() + 4), (Bytes{255, 0, 0, 255 - 0x8A}));

    // Alpha kind 3 repeats the colour kind: a second PVR image follows.
    file[4] = 0x0D;
    file.resize(5 + colour.size());
    file.insert(file.end(), colour.begin(), colour.end());
    EXPECT_TRUE(Loads(file));
    // A truncated alpha part is refused.
    file.resize(file.size() - 10);
    EXPECT_FALSE(Loads(file));
}

TEST_F(CompressedLoaderTest, PvrPlusWithPngPartsReadsPastTheFirstPng) {
    TempDir dir;
    ASSERT_EQ(Shell("python3 '" + DataDir() + "make_png.py' '" + (dir / "c.png") + "' 2 8 0 0 6 4 1 '" +
                    (dir / "a.png") + "' 0 8 0 0 6 4 2"),
              0);
    const Bytes c = ReadBytes(dir / "c.png"), a = ReadBytes(dir / "a.png");
    Bytes file;
    PutText(file, "PVR+");
    file.push_back(0x00); // PNG colour, PNG alpha
    file.insert(file.end(), c.begin(), c.end());
    file.insert(file.end(), a.begin(), a.end());
    EXPECT_TRUE(Loads(file));
    file[4] = 0x0C; // alpha kind 3 with a PNG colour image: a PNG loader decodes one image only
    EXPECT_TRUE(Loads(file)); // a fresh PNG loader reads the second image
}

TEST_F(CompressedLoaderTest, DamagedTexturesAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"DDS short data", Dds(16, 16, "DXT1", RandomBytes(16 * 8 - 1, 1))},
        {"DDS unknown FourCC", Dds(16, 16, "ATI2", RandomBytes(16 * 16, 1))},
        {"DDS unknown DXGI", Dds(16, 16, "DX10", RandomBytes(16 * 16, 1), 98)},
        {"DDS zero size", Dds(0, 16, "DXT1", RandomBytes(16 * 8, 1))},
        {"DDS huge size", Dds(1 << 20, 1 << 20, "DXT1", RandomBytes(16 * 8, 1))},
        {"DDS short header", Bytes{'D', 'D', 'S', ' ', 1, 2, 3}},
        {"PVR short data", PvrV3(32, 32, 3, RandomBytes(511, 1))},
        {"PVR not a power of two", PvrV3(24, 32, 3, RandomBytes(512, 1))},
        {"PVR metadata beyond file", PvrV3MetadataBeyondFile(0x7FFFFFF0)},
        {"PVR v2 bad bits", PvrV2(32, 32, 0x19, true, 3, RandomBytes(512, 1))},
        {"ETC short data", PvrV3(32, 32, 6, RandomBytes(511, 1))},
        {"PVR+ empty", Bytes{'P', 'V', 'R', '+'}},
        {"PVR+ colour kind 3", Bytes{'P', 'V', 'R', '+', 3}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Loads(c.file)) << c.what;
    Bytes swapped = PvrV3(8, 8, 3, RandomBytes(32, 1));
    std::reverse(swapped.begin(), swapped.begin() + 4);
    EXPECT_FALSE(Loads(swapped)); // taken by the PVR probe, refused by its load

    ExpectDamageSurvived(Dds(12, 8, "DX10", RandomBytes(6 * 16, 2), 77));
    ExpectDamageSurvived(PvrV3(16, 8, 1, RandomBytes(128, 3), 4));
    ExpectDamageSurvived(PvrV2(8, 8, 0x36, false, 4, RandomBytes(32, 4)));
}
