// Bitmap fonts: the description's rules (first entry wins, lists that end early, equal heights, C number rules),
// the three lookups, the sheet, and a line of text rendered on real GLES2 from a glyph sheet that vorntool makes
// from DejaVu Sans.

#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/text/FontEx.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Vorn;
using VornTest::AssetFiles;
using VornTest::ConsoleCapture;

namespace {

// The height comes before the width here, unlike in the element it writes. The tests give glyphs
// different x values and use them as a label, to see which glyph a lookup returned.
std::string Char(unsigned code, int x, int h, int w = 5) {
    return "<char code=\"" + std::to_string(code) + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
           std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>";
}

class FontExTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(files.Valid()); }
    // Each call overwrites the same f.xml, so a test can hold several fonts only because the
    // constructor reads the whole description at once. The second argument is the sheet's name up
    // to its extension; most tests write no image, and the glyphs load without one.
    SmartPtr<FontEx> Font(const std::string& body) {
        files.Write("f.xml", "<font>" + body + "</font>");
        return new FontEx("f.xml", "f.");
    }
    AssetFiles files;
};

} // namespace

// The x of each glyph is its code, so the result of a lookup names the glyph that was used. Code
// 300 has no glyph: it gets U+FFFD, marked 999, where the font has one, and otherwise the lowest
// code, 32.
TEST_F(FontExTest, MissingCharactersFallBackToReplacementThenLowestCode) {
    std::string chars;
    for (unsigned c = 32; c <= 126; ++c)
        chars += Char(c, int(c), 10);
    SmartPtr<FontEx> with = Font("<characters>" + chars + Char(0xFFFD, 999, 10) + "</characters>");
    ASSERT_EQ(with->GetGlyphCount(), 96);
    EXPECT_EQ(with->GetCharRect(65)->x, 65);
    EXPECT_EQ(with->GetCharRect(300)->x, 999);
    SmartPtr<FontEx> without = Font("<characters>" + chars + "</characters>");
    EXPECT_EQ(without->GetCharRect(300)->x, 32);
    EXPECT_EQ(without->GetCharRect(0xFFFFFFFFu)->x, 32);
    EXPECT_EQ(without->GetHeight(), 10);
}

TEST_F(FontExTest, KerningOfPairsAndTheDefault) {
    SmartPtr<FontEx> font = Font("<characters>" + Char(65, 0, 8) + Char(86, 5, 8) +
                                 "</characters><kerning default=\"3\"><pair left=\"65\" right=\"86\" distance=\"2\"/>"
                                 "<pair left=\"65\" right=\"86\" distance=\"9\"/></kerning>");
    // A left code of 0 stands for no character before, so the answer is 0 and not the default of
    // 3. Text code can pass 0 at the start of a line without a check of its own.
    EXPECT_EQ(font->GetKerning(0, 65), 0);
    // The pair is listed twice, and the first distance wins. Order matters too: 86, 65 has no
    // entry and gets the default.
    EXPECT_EQ(font->GetKerning(65, 86), 2);
    EXPECT_EQ(font->GetKerning(86, 65), 3);
    SmartPtr<FontEx> noDefault = Font("<characters>" + Char(65, 0, 8) + "</characters><kerning/>");
    EXPECT_EQ(noDefault->GetKerning(65, 65), 0);
}

TEST_F(FontExTest, ListsEndEarlyAsTheDescriptionSays) {
    // The first glyph of a code wins.
    SmartPtr<FontEx> dup = Font("<characters>" + Char(65, 1, 8) + Char(65, 2, 8) + "</characters>");
    EXPECT_EQ(dup->GetGlyphCount(), 1);
    EXPECT_EQ(dup->GetCharRect(65)->x, 1);

    // A char without width ends the glyphs; the kerning is still read.
    SmartPtr<FontEx> cut = Font("<characters>" + Char(65, 0, 8) + Char(66, 0, 8) + Char(67, 0, 8) + Char(68, 0, 8) +
                                "<char code=\"69\" x=\"0\" y=\"0\" height=\"8\"/>" + Char(70, 0, 8) +
                                "</characters><kerning default=\"1\"><pair left=\"65\" right=\"66\" distance=\"4\"/>"
                                "<pair left=\"66\" distance=\"4\"/><pair left=\"67\" right=\"68\" distance=\"5\"/>"
                                "</kerning>");
    // The glyph for 70 is complete but follows the broken 69, so it isn't read. Loading stops at
    // the first bad entry rather than skipping it.
    EXPECT_EQ(cut->GetGlyphCount(), 4);
    EXPECT_EQ(cut->GetKerning(65, 66), 4);
    EXPECT_EQ(cut->GetKerning(67, 68), 1);   // after the incomplete pair
    // Only the pair before the incomplete one is stored. The pair 67, 68 therefore answers with
    // the default of 1, not its 5.
    EXPECT_EQ(cut->kerning.size(), 1u);

    // Unequal heights end the load: the glyphs before stay, no kerning.
    ConsoleCapture console;
    SmartPtr<FontEx> uneven = Font("<characters>" + Char(65, 0, 16) + Char(66, 0, 16) + Char(67, 0, 18) +
                                   "</characters><kerning default=\"7\"><pair left=\"65\" right=\"66\" distance=\"4\"/>"
                                   "</kerning>");
    // The third glyph, 18 high against 16, is dropped along with everything after it. That
    // includes the kerning element, so the default stays 0 and doesn't become 7.
    EXPECT_EQ(uneven->GetGlyphCount(), 2);
    EXPECT_TRUE(uneven->kerning.empty());
    EXPECT_EQ(uneven->defaultKerning, 0);
    EXPECT_TRUE(console.Contains("18"));

    // A first glyph of height 0 is not compared.
    SmartPtr<FontEx> zero = Font("<characters>" + Char(65, 0, 0) + Char(66, 0, 12) + Char(67, 0, 12) + "</characters>");
    EXPECT_EQ(zero->GetGlyphCount(), 3);

    // A negative field ends the glyphs.
    SmartPtr<FontEx> negative =
        Font("<characters>" + Char(65, 0, 8) + "<char code=\"66\" x=\"-3\" y=\"0\" width=\"4\" height=\"8\"/>" +
             Char(67, 0, 8) + "</characters>");
    // The glyph for 67 is valid but comes after the negative x, so only 65 remains.
    EXPECT_EQ(negative->GetGlyphCount(), 1);
}

// In the coordinates a leading 0 means octal and 0x means hex, as with C literals: "010" is 8 and
// "0x10" is 16.
TEST_F(FontExTest, NumbersFollowTheCRules) {
    SmartPtr<FontEx> font = Font("<characters><char code=\"0101\" x=\"010\" y=\"0x10\" width=\"3\" height=\"4\"/>"
                                 "</characters>");
    ASSERT_EQ(font->GetGlyphCount(), 1);
    const Rect* r = font->GetCharRect(101);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 8);
    EXPECT_EQ(r->y, 16);
}

// Four ways to end up without glyphs must all give the same empty font. There is then no glyph to
// fall back to, so GetCharRect returns null, and callers have to check for that before using the
// rect.
TEST_F(FontExTest, FontWithoutGlyphsAnswersSafely) {
    ConsoleCapture console;
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {{"missing", nullptr},
                 {"not XML", "<font><characters>"},
                 {"empty", "<font/>"},
                 {"no complete char", "<font><characters><char code=\"65\"/></characters></font>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed before each case, so the missing-file case can't pick up a description that is
        // already there.
        files.Remove("g.xml");
        if (c.text)
            files.Write("g.xml", c.text);
        SmartPtr<FontEx> font = new FontEx("g.xml", "g.");
        EXPECT_TRUE(font->IsEmpty());
        EXPECT_EQ(font->GetCharRect(65), nullptr);
        EXPECT_EQ(font->GetHeight(), 0);
        EXPECT_EQ(font->GetKerning(65, 66), 0);
        EXPECT_FALSE(font->sheet);
    }
    EXPECT_FALSE(FontEx("g.xml", "g.").Load(nullptr));
}

TEST_F(FontExTest, SheetIsTheImageOfTheDescriptionsName) {
    // One channel is written, with values up to 9 x 20 = 180, so they fit into a byte. A
    // one-channel image loads as PF_A8, which lets the sheet serve as coverage to be tinted.
    files.Png("f.png", 10, 8, 1, [](int x, int) { return VornTest::Rgba{uint8_t(x * 20), 0, 0, 255}; });
    SmartPtr<FontEx> font = Font("<characters>" + Char(65, 0, 8) + "</characters>");
    ASSERT_TRUE(font->sheet);
    EXPECT_EQ(font->sheet->width, 10);
    EXPECT_EQ(font->sheet->GetPixelData()->format, PF_A8);
}

// A line of text drawn glyph by glyph the way the text layout does it: each character at the previous position
// plus the previous glyph's width minus the pair's kerning, tinted white through the sheet's coverage.
class FontRenderTest : public VornTest::GraphicsTest {
protected:
    // gtest runs the constructor before SetUp, so the size is in place before any part of the
    // fixture's setup starts.
    FontRenderTest() {
        contextWidth = kWidth;
        contextHeight = kHeight;
    }
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 32;
};

// The line is drawn twice, by the GPU through BlitColored and by a plain loop over the sheet's
// bytes, and the two results are compared pixel by pixel.
TEST_F(FontRenderTest, LineOfDejaVuSansMatchesItsGlyphSheet) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (access(font, R_OK) != 0)
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    AssetFiles files;
    ASSERT_TRUE(files.Valid());
    // The tool writes dejavu.xml and dejavu.png into the test's asset directory, where the loads
    // below find them by name. The quotes keep a path with spaces in one piece.
    std::string command = std::string(VORNTOOL_PATH) + " font make " + font + " '" + files.Path("dejavu") +
                          "' --size=18 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    SmartPtr<FontEx> dejavu = new FontEx("dejavu.xml", "dejavu.");
    ASSERT_EQ(dejavu->GetGlyphCount(), 96);   // 32..126 and U+FFFD
    ASSERT_TRUE(dejavu->sheet);
    ASSERT_GT(dejavu->GetHeight(), 16);
    EXPECT_GT(dejavu->GetKerning('A', 'V'), 0);   // DejaVu pulls A and V together
    SmartPtr<File> sheetFile = OpenFile("dejavu.png");
    // Loaded a second time as plain pixels, because the CPU side needs the bytes and not a
    // texture.
    SmartPtr<PixelData> coverage = ImageLoader::LoadPixels(sheetFile);
    ASSERT_TRUE(coverage);
    ASSERT_EQ(coverage->format, PF_A8);

    SmartPtr<Surface> target = new Surface(kWidth, kHeight, PF_RGBA8888);
    target->Clear(Color{0, 0, 0, 255});
    const char* text = "Vorn AVATAR: 42 Waves!\x01";   // the last code has no glyph: U+FFFD is drawn
    // Zero everywhere matches the black the target was cleared to. The sums stay in float, so the
    // expected side collects no rounding error.
    std::vector<float> expected(size_t(kWidth * kHeight), 0.0f);
    int pen = 2;
    unsigned previous = 0;
    for (const char* p = text; *p; ++p) {
        unsigned code = uint8_t(*p);
        // The pen moves only once the next code is known, as the kerning depends on both. The
        // first character has no predecessor and stays at 2.
        if (previous)
            pen += dejavu->GetCharRect(previous)->w - dejavu->GetKerning(previous, code);
        const Rect* r = dejavu->GetCharRect(code);
        // The position is in whole pixels and the glyph isn't scaled, so each texel lands on one
        // pixel and the loop below can match it without filtering.
        target->BlitColored(float(pen), 4.0f, Color{255, 255, 255, 255}, dejavu->sheet, *r);
        // The same blend on the CPU: white over what is there, by the glyph's coverage.
        for (int y = 0; y < r->h; ++y)
            for (int x = 0; x < r->w; ++x) {
                int tx = pen + x, ty = 4 + y;
                if (tx < 0 || tx >= kWidth || ty >= kHeight)
                    continue;
                // Rows are pitch bytes apart, which may be more than the width, and PF_A8 has one
                // byte per pixel.
                float a = coverage->GetData()[size_t((r->y + y) * coverage->pitch + r->x + x)] / 255.0f;
                float& d = expected[size_t(ty * kWidth + tx)];
                // Kerned glyphs may overlap, so the earlier value has to stay in the sum: half
                // coverage over half coverage gives 0.5 + 0.5 x 0.5 = 0.75.
                d = a + d * (1.0f - a);
            }
        previous = code;
    }
    // The last glyph has to start more than 20 pixels before the right edge. Otherwise part of the
    // line could be clipped on both sides and go uncompared.
    ASSERT_LT(pen, kWidth - 20);
    std::vector<uint8_t> pixels = VornTest::ReadTarget(static_cast<PixelDataGL*>(target->GetPixelData()), kWidth,
                                                       kHeight);
    int inked = 0, worst = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        int want = int(std::lround(expected[size_t(i)] * 255.0f));
        // White on black gives equal red, green and blue, so comparing the red byte of each pixel
        // is enough.
        worst = std::max(worst, std::abs(int(pixels[size_t(i) * 4]) - want));
        inked += want > 128;
    }
    // The target rounds to 8 bits with every blend while the expected values don't, so a few steps
    // of difference are allowed.
    EXPECT_LE(worst, 3);
    // Two blank images would match perfectly, so the expected line must also contain enough bright
    // pixels.
    EXPECT_GT(inked, 400);

    // Kept for a look by eye: the line as drawn.
    if (const char* dir = std::getenv("VORN_FONT_RENDER_PNG")) {
        // The variable's value is passed on unchanged as the output path; without the variable
        // nothing is written.
        VornTest::WritePng(dir, kWidth, kHeight, 3, [&](int x, int y) {
            const uint8_t* p = &pixels[size_t(y * kWidth + x) * 4];
            return VornTest::Rgba{p[0], p[1], p[2], 255};
        });
    }
}
