// Screen text: the sizes it reports for each way of making it, and drawing on real GLES2 (headless Mesa):
// tinted alpha-only glyph sheets, coloured sheets in their own colours, the drop shadow, faded-out sheets,
// turned and scaled text, and a rendered paragraph compared with a golden PNG.

#include "tests/engine/graphics/text/PixelFont.h"
#include "tests/engine/graphics/text/TextTestSupport.h"
#include "tests/engine/graphics/surface/SurfaceTestSupport.h"

#include "engine/graphics/text/ScreenText.h"
#include "engine/graphics/text/Typesetter.h"

#include <cmath>

using namespace Vorn;
using namespace Vorn::Text;
using namespace VornTest;

namespace {

// Builds a format whose font set holds just this font, under the name "main". No flags are raised
// here, so a caller that sets a colour or an alignment also raises the matching flag.
Format FormatWith(FontEx* font) {
    Format format;
    format.fontSet = new FontSet;
    format.fontSet->AddFont("main", font);
    return format;
}

} // namespace

TEST(ScreenTextSize, BoxedTextReportsTheBoxWidthAndItsMeasuredHeight) {
    SmartPtr<FontEx> font = TenPixelFont();
    // A size is width, then height. A height of 0 leaves the height to be measured from the lines:
    // here one line of a 20-pixel font. The width is reported as given, although "ab" covers just
    // 20 of the 200 pixels.
    const int size[2] = {200, 0};
    SmartPtr<ScreenText> text = new ScreenText(FormatWith(font), L"ab", size);
    EXPECT_EQ(text->width, 200);
    EXPECT_EQ(text->height, 20);
    EXPECT_FALSE(text->shadow);
    EXPECT_EQ(Describe(text->list, font), "0,0:a 10,0:b");

    // "ab cd" needs 50 pixels and "ab" exactly fills 20, so the text wraps at the space into two
    // lines, 2 x 20 = 40 high. The constructor taking a bare font must wrap the same way.
    const int narrow[2] = {20, 0};
    SmartPtr<ScreenText> two = new ScreenText(FormatWith(font), L"ab cd", narrow);
    EXPECT_EQ(two->height, 40);
    SmartPtr<ScreenText> viaFont = new ScreenText(font.Get(), WideString(L"ab cd"), narrow);
    EXPECT_EQ(viaFont->width, 20);
    EXPECT_EQ(viaFont->height, 40);
}

TEST(ScreenTextSize, ABoxHeightIsReportedAndCentresTheText) {
    SmartPtr<FontEx> font = TenPixelFont();
    Format format = FormatWith(font);
    const int size[2] = {100, 50};
    SmartPtr<ScreenText> top = new ScreenText(format, L"ab", size);
    // Changed after the first text was built, so that one keeps its top alignment and serves as
    // the reference. The move is (50 - 20) / 2 = 15 pixels.
    format.valign = Format::VALIGN_CENTER;
    format.flags |= Format::FLAG_VALIGN;
    SmartPtr<ScreenText> centred = new ScreenText(format, L"ab", size);
    EXPECT_EQ(centred->height, 50);
    EXPECT_EQ(centred->list[0].y - top->list[0].y, 15);
}

TEST(ScreenTextSize, PlainTextReportsItsOwnWidthAndFirstGlyphHeight) {
    // The line feed gets a glyph of its own width, 3, so its share of a measured width can be told
    // from a letter's 7.
    SmartPtr<FontEx> font = FontBuilder(12).Glyphs(32, 126, 7).Glyph(10, 3).Build();
    SmartPtr<ScreenText> empty = new ScreenText(font.Get(), WideString());
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, 0);
    // The first line gives 3 x 7 + 3 = 24, and the d on the second line adds nothing to it. The
    // height stays at one glyph's 12 although the text runs over two lines.
    SmartPtr<ScreenText> label = new ScreenText(font.Get(), WideString(L"abc\nd"));
    EXPECT_EQ(label->width, 24); // a, b, c and the line feed's glyph
    EXPECT_EQ(label->height, 12);
    SmartPtr<ScreenText> startsLow = new ScreenText(font.Get(), WideString(L"\nab"));
    EXPECT_EQ(startsLow->height, 12); // the line feed's glyph
    // Record 0 belongs to the line feed, so record 1 is the a, one line height of 12 further down.
    EXPECT_EQ(startsLow->list[1].y, 12);
}

TEST(ScreenTextSize, RichStringsListsAndSetSize) {
    SmartPtr<FontEx> font = TenPixelFont();
    SmartPtr<RichString> rich = new RichString(L"ab ", FormatWith(font));
    // The second run's format is empty, so its font comes from the first run. "ab " fills the 30
    // pixels, which sends "cd" to a second line and makes the height 40.
    rich->AddRun(L"cd", Format());
    const int size[2] = {30, 0};
    SmartPtr<ScreenText> text = new ScreenText(rich.Get(), size);
    EXPECT_EQ(text->width, 30);
    EXPECT_EQ(text->height, 40);

    Typesetter typesetter;
    // A ready draw list brings no box with it, so the size comes from its records: three glyphs of
    // 10 give 30, and the height is 20.
    SmartPtr<ScreenText> adopted = new ScreenText(typesetter.TypesetPlain(L"xyz", font));
    EXPECT_EQ(adopted->width, 30);
    EXPECT_EQ(adopted->height, 20);

    // A height of 0 changes the width alone and leaves the 20 in place; the 90 further down
    // replaces it.
    const int resized[2] = {70, 0};
    adopted->SetSize(resized);
    EXPECT_EQ(adopted->width, 70);
    EXPECT_EQ(adopted->height, 20);
    const int boxed[2] = {70, 90};
    adopted->SetSize(boxed);
    EXPECT_EQ(adopted->height, 90);
    EXPECT_EQ(adopted->list[2].x, 20); // not laid out again
}

TEST(ScreenTextSize, ATextWithoutAFontIsEmptyAndSafe) {
    // Layouts without a font write console lines. The capture keeps them out of the test output
    // for as long as it lives.
    ConsoleCapture console;
    const int size[2] = {100, 0};
    SmartPtr<ScreenText> text = new ScreenText(Format(), L"\nHello", size);
    EXPECT_FALSE(text->list[0].sheet);
    EXPECT_EQ(text->height, 0);
    // The target is null on purpose: a list that holds just its end marker has to be finished
    // before the target is touched.
    text->Render(nullptr, 0, 0, text->list);
    // The cast gives the null pointer a type and so names the constructor under test; the rich
    // text case below does the same.
    SmartPtr<ScreenText> none = new ScreenText(static_cast<FontEx*>(nullptr), WideString(L"x"));
    EXPECT_EQ(none->width, 0);
    SmartPtr<ScreenText> nullRich = new ScreenText(static_cast<RichString*>(nullptr), size);
    EXPECT_FALSE(nullRich->list[0].sheet);
}

TEST(ScreenTextSize, TheListHoldsTheSheetsUntilTheTextGoes) {
    SmartPtr<FontEx> font = TenPixelFont();
    // The font and its builder may hold references of their own, so the count is compared with
    // this starting value and not with a fixed number.
    int before = font->sheet->GetRefCount();
    {
        const int size[2] = {100, 0};
        SmartPtr<ScreenText> text = new ScreenText(FormatWith(font), L"abc", size);
        // Each of the three glyph records holds one reference to the sheet, and the end marker
        // holds none. Leaving the block releases the text and its list, which must bring the count
        // back to the start.
        EXPECT_EQ(font->sheet->GetRefCount(), before + 3);
    }
    EXPECT_EQ(font->sheet->GetRefCount(), before);
}

namespace {

// A target cleared to opaque blue, with pixel reads.
class ScreenTextDraw : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be asked
        // for here before the target is used.
        if (IsSkipped())
            return;
        // Blue differs from the red, green and black that the tests draw, so a blue pixel shows
        // that nothing reached it.
        target->FillRectangle(0, 0, float(kSize), float(kSize), Color{0, 0, 255, 255});
    }
    // A 4 x 4 opaque glyph 'x' and a 4 x 2 one 'y', on an A8 sheet or an RGBA one of a colour.
    static SmartPtr<FontEx> Blocks(bool rgba = false) {
        // The builder has one height for all its glyphs, so x and y both come out 4 x 4, side by
        // side on an 8 x 4 sheet.
        FontBuilder builder(4);
        builder.Glyph('x', 4).Glyph('y', 4);
        if (rgba)
            builder.Rgba(0, 255, 0);
        return builder.Build();
    }
    // The box is wide enough to keep these short texts on one line, and its height of 0 prevents a
    // vertical move. The first glyph therefore starts exactly at the position given to Render.
    SmartPtr<ScreenText> Text(FontEx* font, const wchar_t* text, Color colour) {
        Format format = FormatWith(font);
        format.color = colour;
        format.flags |= Format::FLAG_COLOR;
        const int size[2] = {100, 0};
        return new ScreenText(format, text, size);
    }
};

const std::vector<uint8_t> kBlue = {0, 0, 255, 255};
const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kShadowBlack = {0, 0, 0, 255};

} // namespace

TEST_F(ScreenTextDraw, AlphaSheetsTakeTheTextColourAndColouredSheetsKeepTheirs) {
    SmartPtr<FontEx> alphaFont = Blocks(), rgbaFont = Blocks(true);
    SmartPtr<ScreenText> tinted = Text(alphaFont, L"x", Color{255, 0, 0, 255});
    SmartPtr<ScreenText> own = Text(rgbaFont, L"x", Color{255, 0, 0, 255});
    // Drawn at (2, 2), a 4 x 4 glyph covers pixels 2 to 5 both ways, so x = 6 is the first one
    // outside. The second glyph covers x 10 to 13. Both texts ask for red, which just the
    // alpha-only sheet takes on.
    tinted->Render(target, 2, 2, tinted->list);
    own->Render(target, 10, 2, own->list);
    EXPECT_EQ(At(2, 2), kRed);
    EXPECT_EQ(At(5, 5), kRed);
    EXPECT_EQ(At(6, 2), kBlue);
    EXPECT_EQ(At(10, 2), kGreen);
    EXPECT_EQ(At(13, 5), kGreen);
    EXPECT_EQ(At(14, 5), kBlue);
}

TEST_F(ScreenTextDraw, TheShadowIsDrawnFirstOnePixelRightAndDown) {
    SmartPtr<FontEx> font = Blocks(true);
    SmartPtr<ScreenText> text = Text(font, L"x", Color{255, 0, 0, 255});
    text->shadow = true;
    // The glyph covers 2 to 5 and its shadow 3 to 6, both ways. The shadow shows as a strip along
    // the right and bottom edges, and the corners (6, 2) and (2, 6) belong to neither.
    text->Render(target, 2, 2, text->list);
    EXPECT_EQ(At(2, 2), kGreen);
    EXPECT_EQ(At(5, 5), kGreen); // the glyph covers its shadow
    EXPECT_EQ(At(6, 6), kShadowBlack);
    EXPECT_EQ(At(6, 3), kShadowBlack);
    EXPECT_EQ(At(3, 6), kShadowBlack);
    EXPECT_EQ(At(6, 2), kBlue);
    EXPECT_EQ(At(2, 6), kBlue);
}

TEST_F(ScreenTextDraw, ASheetFadedToZeroDrawsNothingShadowIncluded) {
    SmartPtr<FontEx> font = Blocks();
    SmartPtr<ScreenText> text = Text(font, L"xx", Color{255, 0, 0, 255});
    text->shadow = true;
    // The alpha is set on the sheet the list already refers to, so it takes effect at the next
    // draw without a new layout.
    font->sheet->alpha = 0;
    text->Render(target, 2, 2, text->list);
    text->RenderTransformed(target, 8, 8, 0.5f, 1.0f, Vector<float>(0, 0), text->list);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(At(x, y), kBlue) << x << "," << y;
    // Half faded: the glyph blends half-way over the ground.
    font->sheet->alpha = 128;
    text->shadow = false;
    text->Render(target, 2, 2, text->list);
    std::vector<uint8_t> half = At(2, 2);
    // An alpha of 128 is about 0.502, which leaves red at 255 x 0.502 = 128 and blue at 127. The
    // tolerance of 3 allows for rounding in the blend.
    EXPECT_NEAR(half[0], 128, 3);
    EXPECT_NEAR(half[2], 127, 3);
}

TEST_F(ScreenTextDraw, TransformedTextTurnsAndScalesAsOneBlockAboutThePivot) {
    SmartPtr<FontEx> font = Blocks();
    // 'y' is 4 x 4 here too; "xy" is an 8 x 4 block.
    SmartPtr<ScreenText> text = Text(font, L"xy", Color{255, 0, 0, 255});
    // A quarter turn clockwise about the list's origin: the text runs down the screen from (12, 4), its top
    // edge now facing right, so it covers x 8..11 and y 4..11.
    text->RenderTransformed(target, 12, 4, float(M_PI / 2), 1.0f, Vector<float>(0, 0), text->list);
    // Two opposite corners of the turned block, then one pixel just outside its right, bottom and
    // left edges.
    EXPECT_EQ(At(8, 4), kRed);
    EXPECT_EQ(At(11, 11), kRed);
    EXPECT_EQ(At(12, 4), kBlue);
    EXPECT_EQ(At(8, 12), kBlue);
    EXPECT_EQ(At(7, 6), kBlue);

    // Unturned at scale 2 about the block's centre (4, 2): 16 x 8 centred on (16, 24).
    text->RenderTransformed(target, 16, 24, 0.0f, 2.0f, Vector<float>(4, 2), text->list);
    // The pivot lands on (16, 24), so the left edge is 16 - 4 x 2 = 8 and the top 24 - 2 x 2 = 20.
    // The block covers x 8 to 23 and y 20 to 27, clear of the first drawing, which ends at y 11.
    EXPECT_EQ(At(8, 20), kRed);
    EXPECT_EQ(At(23, 27), kRed);
    EXPECT_EQ(At(24, 24), kBlue);
    EXPECT_EQ(At(16, 19), kBlue);
}

TEST_F(ScreenTextDraw, TransformedShadowSitsOnePixelOff) {
    SmartPtr<FontEx> font = Blocks(true);
    SmartPtr<ScreenText> text = Text(font, L"x", Color{255, 0, 0, 255});
    text->shadow = true;
    // With no turn, scale 1 and the pivot at the origin, the glyph must land where a plain Render
    // puts it, so the shadow again reaches (6, 6).
    text->RenderTransformed(target, 2, 2, 0.0f, 1.0f, Vector<float>(0, 0), text->list);
    EXPECT_EQ(At(2, 2), kGreen);
    EXPECT_EQ(At(6, 6), kShadowBlack);
    EXPECT_EQ(At(6, 2), kBlue);
}

namespace {

class ScreenTextScene : public GraphicsTest {
protected:
    static constexpr int kWidth = 200, kHeight = 120;
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        // Made after the base SetUp has succeeded, because the surface lives in GL.
        scene = new Surface(kWidth, kHeight, PF_RGBA8888);
        scene->FillRectangle(0, 0, float(kWidth), float(kHeight), Color{40, 44, 60, 255});
    }
    void TearDown() override {
        // Released before the base class tears down. Left to the fixture's destructor, the surface
        // would outlive what the base class set up.
        scene = nullptr;
        GraphicsTest::TearDown();
    }
    SmartPtr<Surface> scene;
};

} // namespace

// A paragraph a person can read: wrapped, centred runs in two colours with a shadow, a right-aligned line,
// CJK ideographs breaking between each other, a label on a coloured sheet and a turned caption.
TEST_F(ScreenTextScene, RenderedParagraphMatchesTheGoldenImage) {
    SmartPtr<FontEx> font = PixelFont();
    SmartPtr<FontEx> greenFont = PixelFont(true, 90, 230, 120);

    Format body = FormatWith(font);
    body.color = Color{235, 235, 235, 255};
    body.align = Format::ALIGN_CENTER;
    body.lineSpacing = 2;
    body.flags |= Format::FLAG_COLOR | Format::FLAG_ALIGN | Format::FLAG_LINE_SPACING;
    // Sets a colour and nothing else; the font, the centring and the line spacing come from the
    // first run.
    Format highlight;
    highlight.color = Color{255, 200, 60, 255};
    highlight.flags |= Format::FLAG_COLOR;
    SmartPtr<RichString> rich = new RichString(L"The quick brown fox jumps over the ", body);
    rich->AddRun(L"lazy dog", highlight).AddRun(L". Typeset, wrapped and centred: 0123456789!", body);
    const int box[2] = {180, 0};
    SmartPtr<ScreenText> paragraph = new ScreenText(rich.Get(), box);
    paragraph->shadow = true;
    paragraph->Render(scene, 10, 6, paragraph->list);

    Format right = FormatWith(font);
    right.color = Color{120, 180, 255, 255};
    right.align = Format::ALIGN_RIGHT;
    right.flags |= Format::FLAG_COLOR | Format::FLAG_ALIGN;
    // Drawn at x = 10, a box of 180 ends at x = 190, the same right edge as the paragraph's box
    // above.
    const int rightBox[2] = {180, 0};
    SmartPtr<ScreenText> signature = new ScreenText(right, L"- AVATAR, To you (right)", rightBox);
    signature->Render(scene, 10, 50, signature->list);

    Format cjk = FormatWith(font);
    cjk.color = Color{255, 120, 120, 255};
    cjk.flags |= Format::FLAG_COLOR;
    const int cjkBox[2] = {60, 0};
    // There is no space between the ten ideographs, so in a box of 60 the lines can break just
    // between one ideograph and the next.
    SmartPtr<ScreenText> ideographs =
        new ScreenText(cjk, L"\x4E00\x4E8C\x4E09\x5927\x5C0F\x53E3\x65E5\x4E00\x4E8C\x4E09 ok", cjkBox);
    ideographs->Render(scene, 10, 66, ideographs->list);

    // Made without a box, this text starts a new line at the line feed alone, and it shows the
    // green of its sheet.
    SmartPtr<ScreenText> label = new ScreenText(greenFont.Get(), WideString(L"Plain label\nsecond line"));
    label->shadow = true;
    label->Render(scene, 90, 68, label->list);

    SmartPtr<ScreenText> caption = new ScreenText(greenFont.Get(), WideString(L"turned"));
    // A negative angle turns counter-clockwise, so the word runs up the screen from (180, 115),
    // half as large again.
    caption->RenderTransformed(scene, 180, 115, float(-M_PI / 2), 1.5f, Vector<float>(0, 0), caption->list);

    // Read back once, after the last draw, so a single image covers wrapping, alignment, colours,
    // shadows and the turned text together.
    std::vector<uint8_t> pixels = ReadTarget(static_cast<PixelDataGL*>(scene->GetPixelData()), kWidth, kHeight);
    ExpectGolden("paragraph", pixels, kWidth, kHeight);
}
