// The tint post-process: colours up to 1 through the built-in program's vertex colour, over-bright colours
// through the tint program, opacity only from the texture, pieces ignored.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"

#include "engine/graphics/postprocess/Tint.h"

using namespace Vorn;
using namespace VornTest;

TEST(Tint, ColourStartsWhiteAndStoresTruncatedBytes) {
    Tint tint;
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 255);
    EXPECT_EQ(tint.b, 255);
    tint.SetColor(1, 0.5f, 0);
    EXPECT_EQ(tint.r, 255);
    EXPECT_EQ(tint.g, 127);
    EXPECT_EQ(tint.b, 0);
    tint.SetColor(2, 2, -1);
    EXPECT_EQ(tint.r, 510);
    EXPECT_EQ(tint.b, 0);
    EXPECT_EQ(PostProcess::GetSupported(), 30);
}

using TintDraw = SurfaceTest;

TEST_F(TintDraw, ColoursUpToOneUseTheBuiltInProgram) {
    SmartPtr<Surface> white = Plain(4, 4, {255, 255, 255, 255});
    Tint tint;
    tint.SetColor(1, 0.5f, 0);
    tint.Apply(white, target, 2, 3, Rect{0, 0, 4, 4});
    EXPECT_FALSE(Batcher()->IsCustomProgramActive());
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &Batcher()->GetBuiltIn(OpenGLBatcher::Texturing));
    EXPECT_EQ(At(2, 3), (std::vector<uint8_t>{255, 127, 0, 255}));
    EXPECT_EQ(At(6, 3), kBlack);
}

TEST_F(TintDraw, OverBrightColoursGoThroughTheTintProgram) {
    SmartPtr<Surface> grey = Plain(4, 4, {60, 100, 200, 255});
    Tint tint;
    tint.SetColor(2, 2, 2);
    tint.Apply(grey, target, 0, 0, Rect{0, 0, 4, 4});
    EXPECT_TRUE(Batcher()->IsCustomProgramActive());
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &tint.program);
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{120, 200, 255, 255})) << "doubled, clamped by the framebuffer";
    // The next plain primitive returns to the built-in programs.
    target->Blit(10, 0, grey, Rect{0, 0, 4, 4});
    EXPECT_FALSE(Batcher()->IsCustomProgramActive());
    EXPECT_EQ(At(11, 1), (std::vector<uint8_t>{60, 100, 200, 255}));
}

TEST_F(TintDraw, SourceAlphaOnlyTurnsBlendingOn) {
    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 255, 255});
    SmartPtr<Surface> red = Plain(4, 4, {255, 0, 0, 255});
    red->alpha = 128;
    Tint tint;
    tint.SetColor(1, 1, 1);
    tint.Apply(red, target, 0, 0, Rect{0, 0, 4, 4});
    EXPECT_TRUE(Batcher()->IsBlending());
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 0, 0, 255})) << "vertex alpha 255: the draw is not faded";

    SmartPtr<Surface> halfRed = Plain(4, 4, {255, 0, 0, 128});
    tint.Apply(halfRed, target, 8, 0, Rect{0, 0, 4, 4});
    std::vector<uint8_t> mixed = At(9, 1);
    EXPECT_NEAR(mixed[0], 128, 2) << "the texture's own alpha still blends";
    EXPECT_NEAR(mixed[2], 127, 2);
}

TEST_F(TintDraw, PiecesAreIgnoredAndTheDrawOffsetCounts) {
    SmartPtr<Surface> image = Gradient(4, 4);
    image->SetPieceCount(1);
    image->SetPiece(0, Surface::Piece{0, 0, 1, 1, 3, 3, 3, 3, 0});
    image->offsetX = 5;
    Tint tint;
    tint.SetColor(1, 1, 1);
    tint.Apply(image, target, 1, 2, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(6, 2), GradientColour(0, 0));
    EXPECT_EQ(At(7, 3), GradientColour(1, 1));
}

TEST_F(TintDraw, ColourKeyHasNoEffectUnderTheTintProgram) {
    SmartPtr<Surface> magenta = Plain(2, 2, {255, 0, 255, 255});
    magenta->flags = Surface::FLAG_COLOR_KEY;
    Tint tint;
    tint.SetColor(1, 1, 1);
    tint.Apply(magenta, target, 0, 0, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(0, 0), kBlack) << "built-in path: the key colour is not drawn";
    tint.SetColor(1.5f, 1, 1);
    tint.Apply(magenta, target, 4, 0, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(4, 0), (std::vector<uint8_t>{255, 0, 255, 255}));
}
