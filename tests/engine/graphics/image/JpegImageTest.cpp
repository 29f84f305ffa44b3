/*
 * Holds the JPEG and JPGA loaders to the results of the host's cjpeg and djpeg, which the shell
 * must be able to find. Cjpeg turns a generated Netpbm picture into a file in the test's folder,
 * Djpeg decodes that same file by name, and the loader's pixels must equal its samples. Other
 * tests cut or rewrite the bytes and expect a refusal, and one watches the process's peak memory.
 * The JPGA tests share a fixture that writes the JPEGs which a short text then names.
 */
#include "ImageTestUtil.h"

#include <cstdio>
#include <fstream>

using namespace ImageTest;
using Vorn::SmartPtr;

namespace {

// A smooth picture with some detail, as binary PPM (3 channels) or PGM (1).
Bytes Netpbm(int w, int h, int channels, int seed) {
    std::string header = std::string(channels == 3 ? "P6" : "P5") + "\n" + std::to_string(w) + " " +
                         std::to_string(h) + "\n255\n";
    // Channel c grows by 3 + c per column and 5 - c per row, so swapped channels show: at x 1, y
    // 0, seed 1 they are 20, 21 and 22.
    Bytes out(header.begin(), header.end());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                out.push_back(uint8_t((x * (3 + c) + y * (5 - c) + seed * 17 + ((x * y) % 7) * 9) & 255));
    return out;
}

Bytes Uniform(int w, int h, uint8_t value) {
    std::string header = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    Bytes out(header.begin(), header.end());
    out.resize(out.size() + size_t(w) * size_t(h), value);
    return out;
}

// cjpeg of a Netpbm image with extra options.
Bytes Cjpeg(const TempDir& dir, const Bytes& netpbm, const std::string& options, const std::string& name) {
    WriteBytes(dir / (name + ".pnm"), netpbm);
    // The options go in unquoted so that the shell splits them. A failed run is only recorded, and
    // ReadBytes then gives empty bytes if no file was made.
    EXPECT_EQ(Shell("cjpeg " + options + " -outfile '" + (dir / name) + "' '" + (dir / (name + ".pnm")) + "'"), 0);
    return ReadBytes(dir / name);
}

// djpeg's pixels (the samples after the Netpbm header).
Bytes Djpeg(const TempDir& dir, const std::string& name) {
    EXPECT_EQ(Shell("djpeg -pnm -outfile '" + (dir / (name + ".out")) + "' '" + (dir / name) + "'"), 0);
    Bytes file = ReadBytes(dir / (name + ".out"));
    // Header: magic, width, height, maxval, each followed by one white space byte.
    size_t at = 0;
    // Each round passes one field and just one white space byte after it, since a pixel byte may
    // itself look like white space. A 37 x 21 picture has its samples from byte 13 on; an empty
    // file skips the loop.
    for (int field = 0; field < 4 && at < file.size(); ++field) {
        while (at < file.size() && !std::isspace(file[at]))
            ++at;
        ++at;
    }
    return Bytes(file.begin() + ptrdiff_t(at), file.end());
}

// Where a marker (FF, code) starts, or the size when it is missing.
size_t FindMarker(const Bytes& jpeg, uint8_t code) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code)
            return i;
    return jpeg.size();
}

// The first n bytes, without a dangling FF, closed by an end-of-image marker.
Bytes CutWithEnd(const Bytes& jpeg, size_t n) {
    Bytes out(jpeg.begin(), jpeg.begin() + ptrdiff_t(n));
    while (!out.empty() && out.back() == 0xFF)
        out.pop_back();
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// Rewrites the frame header's size (baseline or progressive).
void DeclareSize(Bytes& jpeg, int w, int h) {
    size_t at = FindMarker(jpeg, 0xC0);
    if (at == jpeg.size())
        at = FindMarker(jpeg, 0xC2);
    ASSERT_LT(at + 9, jpeg.size());
    // After the marker come two length bytes and one of precision, then height before width, high
    // byte first: 8000 is 0x1F40, stored as 1F 40.
    jpeg[at + 5] = uint8_t(h >> 8);
    jpeg[at + 6] = uint8_t(h);
    jpeg[at + 7] = uint8_t(w >> 8);
    jpeg[at + 8] = uint8_t(w);
}

// The process's resident memory (kB): now, or its peak since ResetPeakMemory; -1 where Linux does not say.
long MemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    // 5 makes Linux set the peak back to the current resident size. The write is buffered, so a
    // refusal shows only after the flush.
    clear << "5";
    clear.flush();
    return bool(clear);
}

} // namespace

TEST(JpegImageTest, ColourAndGreyJpegsEqualDjpeg) {
    TempDir dir;
    struct Case {
        int channels;
        std::string options;
    };
    const Case cases[] = {
        {3, ""}, {3, "-quality 40 -sample 2x2"}, {3, "-progressive"}, {3, "-restart 1 -sample 1x1"},
        {1, ""}, {1, "-progressive -quality 95"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " " + c.options);
        const std::string name = "j" + std::to_string(n++) + ".jpg";
        // 37 x 21 is no multiple of 8, so blocks at the right and bottom edges are partly filled.
        const Bytes jpeg = Cjpeg(dir, Netpbm(37, 21, c.channels, n), c.options, name);
        const Bytes expected = Djpeg(dir, name);
        SmartPtr<Vorn::PixelData> pixels = LoadBytes(jpeg);
        ASSERT_NE(pixels.Get(), nullptr);
        EXPECT_EQ(pixels->format, c.channels == 1 ? Vorn::PF_A8 : Vorn::PF_RGB888);
        Vorn::ImagePixels rgb;
        ASSERT_TRUE(rgb.From(pixels.Get()));
        EXPECT_EQ(rgb.width, 37);
        EXPECT_EQ(rgb.height, 21);
        EXPECT_EQ(rgb.data, expected);
        // The memory layout itself is blue first.
        if (c.channels == 3) {
            EXPECT_EQ(pixels->GetData()[0], expected[2]);
            EXPECT_EQ(pixels->GetData()[2], expected[0]);
        }
    }
}

TEST(JpegImageTest, DamagedJpegsAreRefused) {
    TempDir dir;
    const Bytes good = Cjpeg(dir, Netpbm(40, 24, 3, 1), "", "good.jpg");
    ASSERT_TRUE(Loads(good));
    EXPECT_FALSE(Loads(Bytes{0xFF, 0xD8, 0xFF, 0xE0}));                              // only the markers
    EXPECT_FALSE(Loads(Bytes(good.begin(), good.begin() + ptrdiff_t(good.size() / 2)))); // truncated
    Bytes badHeader = good;
    // The first 20 bytes are the start marker and the JFIF segment; they stay, so the file is
    // still taken for a JPEG and fails later.
    for (size_t i = 20; i < 200 && i < badHeader.size(); ++i)
        badHeader[i] = 0xFF;
    EXPECT_FALSE(Loads(badHeader));
    ExpectDamageSurvived(good);
    ExpectDamageSurvived(Cjpeg(dir, Netpbm(17, 9, 1, 2), "-progressive", "grey.jpg"));
}

// libjpeg reports data that ends inside a segment as a warning and goes on with grey: such a file is damaged.
TEST(JpegImageTest, DataThatStopsEarlyIsRefusedEvenWithAnEndMarker) {
    TempDir dir;
    int n = 0;
    for (const char* options : {"", "-progressive", "-restart 1"}) {
        SCOPED_TRACE(options);
        const Bytes good = Cjpeg(dir, Netpbm(64, 48, 3, 3), options, "f" + std::to_string(n++) + ".jpg");
        ASSERT_TRUE(Loads(good));
        const size_t scan = FindMarker(good, 0xDA);
        ASSERT_LT(scan, good.size());
        // The headers are whole and an end marker is there, so only the missing scan data gives
        // the damage away.
        EXPECT_FALSE(Loads(CutWithEnd(good, scan + (good.size() - scan) / 2)));
        EXPECT_FALSE(Loads(CutWithEnd(good, scan + 40)));
    }
}

// A few hundred bytes that declare 8000 x 8000: refused at the first missing data, before the decoder or the
// loader fills hundreds of megabytes.
TEST(JpegImageTest, AHugeImageDeclaredByATinyFileCostsLittleMemory) {
    if (!ResetPeakMemory() || MemoryKb("VmHWM:") < 0)
        GTEST_SKIP() << "no peak-memory reset here";
    TempDir dir;
    int n = 0;
    for (const char* options : {"", "-progressive"}) {
        SCOPED_TRACE(options);
        Bytes tiny = Cjpeg(dir, Netpbm(32, 32, 3, 6), options, "t" + std::to_string(n++) + ".jpg");
        DeclareSize(tiny, 8000, 8000);
        tiny = CutWithEnd(tiny, std::min(tiny.size(), size_t(950)));
        ASSERT_TRUE(ResetPeakMemory());
        // Read right after the reset, so that memory used by earlier tests is not counted as
        // growth.
        const long before = MemoryKb("VmRSS:");
        EXPECT_FALSE(Loads(tiny));
        const long grown = MemoryKb("VmHWM:") - before;
        // Decoded whole, 8000 x 8000 x 3 would be 192,000,000 bytes, nearly four times this limit.
        EXPECT_LT(grown, 48 * 1024) << grown << " kB";
    }
}

// The files are made anew for each test. Load keeps the JPGA text in memory, and only the names in
// it are looked up in the folder, which stays mounted until the pixels are out.
class JpgaImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cjpeg(dir, Netpbm(24, 16, 3, 4), "", "colour.jpg");
        Cjpeg(dir, Uniform(24, 16, 128), "", "alpha.jpg");
        Cjpeg(dir, Uniform(16, 16, 128), "", "small.jpg");
        Cjpeg(dir, Netpbm(24, 16, 3, 5), "", "colouralpha.jpg");
        WriteBytes(dir / "empty.jpg", {});
        colour = Djpeg(dir, "colour.jpg");
    }
    Vorn::ImagePixels Load(const std::string& text) {
        ScopedVfs vfs(dir.path);
        Bytes file;
        PutText(file, text.c_str());
        return LoadRgba(file);
    }
    TempDir dir;
    Bytes colour;
};

TEST_F(JpgaImageTest, MergesColourAndGreyAlpha) {
    // Words after the version, CRLF line ends and a missing last line end are all accepted.
    for (const char* text : {"JPGA 1\ncolour.jpg\nalpha.jpg\n", "JPGA 1 made by hand\r\ncolour.jpg\r\nalpha.jpg\r\n",
                             "JPGA 1\ncolour.jpg\nalpha.jpg"}) {
        SCOPED_TRACE(text);
        const Vorn::ImagePixels rgba = Load(text);
        ASSERT_EQ(rgba.channels, 4);
        ASSERT_EQ(rgba.data.size(), size_t(24 * 16 * 4));
        for (size_t i = 0; i < size_t(24 * 16); ++i) {
            ASSERT_EQ(rgba.data[i * 4 + 0], colour[i * 3 + 0]);
            ASSERT_EQ(rgba.data[i * 4 + 1], colour[i * 3 + 1]);
            ASSERT_EQ(rgba.data[i * 4 + 2], colour[i * 3 + 2]);
            // Grey 128 is JPEG's zero level, so a flat picture of it comes back exact.
            ASSERT_EQ(rgba.data[i * 4 + 3], 128);
        }
    }
}

TEST_F(JpgaImageTest, ColourAlphaIsReadAsGrey) {
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\ncolouralpha.jpg\n").channels, 4);
}

TEST_F(JpgaImageTest, BrokenPairsAreRefused) {
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\nmissing.jpg\n").channels, 0);
    // This one opens, but has no bytes for a decoder.
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\nempty.jpg\n").channels, 0);
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\nsmall.jpg\n").channels, 0); // sizes differ
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\n").channels, 0);
    EXPECT_EQ(Load("JPGA 1\ncolour.jpg\n../alpha.jpg\n").channels, 0); // leaves the folder
    EXPECT_EQ(Load("JPGA 1").channels, 0);
}
