// Transformed blits on a real GLES2 context: rotation direction, pivots, each mirror value, negative scale,
// atlas pieces (rotated ones cut by the source rectangle), coloured and additive forms.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"

#include "engine/graphics/surface/TriangleEngine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace Vorn;
using namespace VornTest;

namespace {

// Draws small generated images into a 32 x 32 target and reads the pixels back to pin down where a
// transformed blit puts each texel. The gradient source writes a texel's own column and row into
// its red and green, so a colour found on the target tells which texel landed there. The first
// tests need no GL and call TriangleEngine directly for the matrix and the corners; the fixture
// tests go through Surface's blits. Whenever a test compares two drawings, the first must be read
// back before the target is cleared for the second.
const float kPi = 3.14159265358979f;

// The last two numbers before the flag are the shift from image to texture position: a piece at
// image (2, 0) stored at texel (0, 4) gets -2 and 4. Positions and sizes are narrowed to 16 bits,
// so they must not be negative.
Surface::Piece MakePiece(int x, int y, int w, int h, int tx, int ty, bool rotated) {
    return Surface::Piece{uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h), tx, ty, tx - x, ty - y,
                          uint8_t(rotated ? 1 : 0)};
}

} // namespace

// Unequal scales reveal the order. Scaling first gives -3 and 2 off the diagonal; turning first
// would give -2 and 3. The tolerance is for kPi / 2 as a float, whose cosine is not exactly zero.
TEST(TriangleEngine, MatrixScalesThenRotates) {
    Matrix2 m;
    TriangleEngine::MakeMatrix(m, kPi / 2, Vector<float>(2, 3));
    EXPECT_NEAR(m.m00, 0, 1e-6);
    EXPECT_NEAR(m.m01, -3, 1e-6);
    EXPECT_NEAR(m.m10, 2, 1e-6);
    EXPECT_NEAR(m.m11, 0, 1e-6);
}

// An unturned matrix skips the sine and cosine; its four numbers keep the bits the turned formula gives,
// signs of zero included (a negative zero angle, negative and zero scales).
TEST(TriangleEngine, UnturnedMatrixHasTheBitsOfTheTurnedFormula) {
    const float angles[] = {0.0f, -0.0f};
    // Infinity is here because zero times infinity is NaN, which a shortcut writing plain zeros
    // off the diagonal would miss.
    const float scales[] = {1.0f, -1.0f, 2.5f, -0.75f, 0.0f, -0.0f, INFINITY};
    // Comparing as floats would not do: 0 equals -0, and NaN equals nothing. At angle 0 and scale
    // 1, for example, m01 must be -0, which differs from 0 only in its sign bit.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (float angle : angles)
        for (float sx : scales)
            for (float sy : scales) {
                SCOPED_TRACE(testing::Message() << "angle " << angle << (std::signbit(angle) ? " (-)" : "")
                                                << ", scale " << sx << ", " << sy);
                Matrix2 m;
                TriangleEngine::MakeMatrix(m, angle, Vector<float>(sx, sy));
                volatile float turned = angle; // the library's cosine and sine, not folded
                const float c = std::cos(float(turned)), s = std::sin(float(turned));
                EXPECT_EQ(bits(m.m00), bits(c * sx));
                EXPECT_EQ(bits(m.m01), bits(-s * sy));
                EXPECT_EQ(bits(m.m10), bits(s * sx));
                EXPECT_EQ(bits(m.m11), bits(c * sy));
            }
}

// Mirroring moves the corners and leaves their order alone, so the rectangle still spans y 4 to 20
// with its ends swapped.
TEST(TriangleEngine, MirrorOneTurnsTheRectangleUpsideDownInPlace) {
    float corners[4][2];
    Rect r{0, 0, 32, 16};
    TriangleEngine::ComputeCorners(corners, 0, 0, 32, 16, r, 32, 16, 3, 4, Vector<float>(0, 0), 1);
    EXPECT_EQ(corners[0][0], 3);  // corner 0 carries the texture's top-left ...
    EXPECT_EQ(corners[0][1], 20); // ... and sits at the bottom: oy + 16
    EXPECT_EQ(corners[2][1], 4);
}

TEST_F(SurfaceTest, IdentityRotationDrawsLikeBlit) {
    SmartPtr<Surface> image = Gradient(5, 4);
    image->offsetX = 2;
    image->offsetY = 1;
    // The image's offset is added to the point, so both ways must start at (8, 8). Comparing the
    // whole target also catches stray pixels elsewhere.
    target->Blit(6, 7, image, Rect{0, 0, 5, 4});
    std::vector<uint8_t> plain = Pixels();
    target->Clear(Color{0, 0, 0, 255});
    target->BlitRotated(image, 6, 7, 0, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 5, 4});
    EXPECT_EQ(Pixels(), plain);
}

TEST_F(SurfaceTest, PositiveAngleTurnsClockwise) {
    SmartPtr<Surface> image = Gradient(4, 3);
    // The turn maps (x, y) to (-y, x). The centre of texel (0, 0), at (0.5, 0.5), goes to (15.5,
    // 8.5), which is pixel (15, 8).
    target->BlitRotated(image, 16, 8, kPi / 2, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 4, 3});
    // The image's x axis points down the screen, its y axis to the left: texel (u, v) lands at (15 - v, 8 + u).
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(At(15 - v, 8 + u), GradientColour(u, v)) << u << "," << v;
    // An unturned image, or one drawn a column too far right, would cover this pixel.
    EXPECT_EQ(At(16, 8), kBlack);
}

TEST_F(SurfaceTest, CentrePivotStaysInPlace) {
    SmartPtr<Surface> image = Gradient(4, 4);
    // The pivot is given in image coordinates and lands on the point (16, 16). Texel (0, 0) has
    // its centre 1.5 before the pivot, so half a turn puts it 1.5 after, in pixel (17, 17).
    target->BlitRotated(image, 16, 16, kPi, Vector<float>(1, 1), Vector<float>(2, 2), 0, Rect{0, 0, 4, 4});
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(At(17 - u, 17 - v), GradientColour(u, v)) << u << "," << v;
    EXPECT_EQ(At(13, 16), kBlack);
    EXPECT_EQ(At(18, 16), kBlack);
}

TEST_F(SurfaceTest, EachMirrorValueFlipsWithinTheRectangle) {
    // Bit 1 flips vertically and bit 2 horizontally, so 3 does both.
    struct Case { uint8_t mirror; bool flipX, flipY; } cases[] = {
        {0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    SmartPtr<Surface> image = Gradient(4, 3);
    image->offsetX = 2;
    image->offsetY = 1;
    for (const Case& c : cases) {
        target->Clear(Color{0, 0, 0, 255});
        target->BlitTransformed(image, 10, 10, Matrix2(), Vector<float>(0, 0), c.mirror, Rect{0, 0, 4, 3});
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 4; ++u) {
                // The offset itself is not mirrored: the image starts at (12, 11) in all four
                // cases. With mirror 2, texel column 0 lands at x = 15.
                int x = 12 + (c.flipX ? 3 - u : u), y = 11 + (c.flipY ? 2 - v : v);
                EXPECT_EQ(At(x, y), GradientColour(u, v)) << "mirror " << int(c.mirror) << " texel " << u << "," << v;
            }
        EXPECT_EQ(At(16, 11), kBlack) << "mirror " << int(c.mirror) << " stays in the same place";
    }
}

TEST_F(SurfaceTest, NegativeScaleFlipsAboutThePivot) {
    SmartPtr<Surface> image = Gradient(4, 2);
    Rect all{0, 0, 4, 2};
    target->BlitTransformed(image, 16, 16, Matrix2(), Vector<float>(2, 1), 2, all);
    std::vector<uint8_t> mirrored = Pixels();
    target->Clear(Color{0, 0, 0, 255});
    // About the centre, texel column u goes to 17 - u, just as mirror 2 places it.
    target->BlitRotated(image, 16, 16, 0, Vector<float>(-1, 1), Vector<float>(2, 1), 0, all);
    EXPECT_EQ(Pixels(), mirrored) << "with the pivot at the centre both flips agree";

    target->Clear(Color{0, 0, 0, 255});
    // About the left edge the image swings over to x 12 to 15 instead.
    target->BlitRotated(image, 16, 16, 0, Vector<float>(-1, 1), Vector<float>(0, 0), 0, all);
    EXPECT_EQ(At(15, 16), GradientColour(0, 0)) << "about pivot (0, 0) the image lands left of the point";
    EXPECT_EQ(At(12, 16), GradientColour(3, 0));
}

TEST_F(SurfaceTest, SourceRectangleOfATransformedBlitIsNotClamped) {
    SmartPtr<Surface> image = Gradient(3, 3);
    // 4 x 3 from a 3 x 3 image: the fourth column samples the texture's edge-repeat padding.
    target->BlitTransformed(image, 0, 0, Matrix2(), Vector<float>(0, 0), 0, Rect{0, 0, 4, 3});
    // Had the width been cut to 3, this pixel would have stayed black.
    EXPECT_EQ(At(3, 1), GradientColour(2, 1));
}

TEST_F(SurfaceTest, ColouredAndAdditiveTransformedBlits) {
    // A red background shows whether a blit replaces or adds. The four blits below do not overlap,
    // so each meets this red untouched.
    target->FillRectangle(0, 0, 32, 32, Color{100, 0, 0, 255});
    SmartPtr<Surface> white = Plain(4, 4, {200, 200, 200, 255});
    target->BlitTransformedColored(white, 0, 0, Matrix2(), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4},
                                   Color{255, 0, 128, 0});
    std::vector<uint8_t> coloured = At(1, 1);
    EXPECT_EQ(coloured[0], 200);
    EXPECT_EQ(coloured[1], 0);
    // 200 * 128 / 255 is about 100.4, hence the tolerance of 1.
    EXPECT_NEAR(coloured[2], 100, 1);
    EXPECT_EQ(coloured[3], 255) << "opacity comes from the source, not the colour";

    target->BlitRotatedAdditive(white, 10, 10, 0, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4});
    // Red saturates, 100 + 200 being held at 255, while green and blue start from 0.
    EXPECT_EQ(At(11, 11), (std::vector<uint8_t>{255, 200, 200, 255}));
    target->BlitTransformedAdditive(white, 20, 20, Matrix2(), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4},
                                    Color{0, 50, 255, 255});
    std::vector<uint8_t> added = At(21, 21);
    // The colour's zero red adds nothing, so the background's 100 remains; green adds 200 * 50 /
    // 255, about 39.
    EXPECT_EQ(added[0], 100);
    EXPECT_NEAR(added[1], 39, 1);
    EXPECT_EQ(added[2], 200);
    target->BlitRotatedColored(white, 0, 20, 0, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4},
                               Color{0, 255, 0, 255});
    EXPECT_EQ(At(1, 21), (std::vector<uint8_t>{0, 200, 0, 255}));
}

// The atlas of the plain blit tests: image 4 x 4, left half stored as is at texel (4, 0), right half stored
// transposed at texel (0, 4) of an 8 x 8 gradient.
class TransformedAtlasTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before creating surfaces.
        if (IsSkipped())
            return;
        sheet = Gradient(8, 8);
        atlas = new Surface(sheet->GetPixelData());
        // The picture is smaller than the 8 x 8 texture it views, so its size is set by hand.
        atlas->width = 4;
        atlas->height = 4;
        atlas->SetPieceCount(2);
        atlas->SetPiece(0, MakePiece(0, 0, 2, 4, 4, 0, false));
        // The size is that of the piece in the image, 2 x 4; in the texture it takes 4 columns and
        // 2 rows.
        atlas->SetPiece(1, MakePiece(2, 0, 2, 4, 0, 4, true));
    }
    // Gives the colour due at image pixel (x, y). In the transposed half, image rows run along
    // texture columns: (3, 1) reads texel (1, 5), red 45 and green 165.
    std::vector<uint8_t> Expected(int x, int y) {
        return x < 2 ? GradientColour(4 + x, y) : GradientColour(y, 4 + (x - 2));
    }
    SmartPtr<Surface> sheet, atlas;
};

TEST_F(TransformedAtlasTest, RotatedPieceCutByTheSourceRectangle) {
    // The cut takes column 1 of the plain piece and both columns of the transposed one, rows 1 and
    // 2. Its own corner, not the image's, lands on (10, 10).
    target->BlitRotated(atlas, 10, 10, 0, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{1, 1, 3, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(10 + x, 10 + y), Expected(1 + x, 1 + y)) << x << "," << y;
    // These pixels lie just past the right and bottom edges and would be painted if a piece were
    // drawn uncut.
    EXPECT_EQ(At(13, 10), kBlack);
    EXPECT_EQ(At(10, 12), kBlack);
}

TEST_F(TransformedAtlasTest, MirrorFlipsTheWholeAtlasImage) {
    target->BlitTransformed(atlas, 4, 4, Matrix2(), Vector<float>(0, 0), 2, Rect{0, 0, 4, 4});
    // The pieces must change sides as well as flip. Column 0 belongs at x = 7; flipping each piece
    // in its own place would leave it at 5.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(4 + (3 - x), 4 + y), Expected(x, y)) << x << "," << y;
}

TEST_F(TransformedAtlasTest, QuarterTurnOfAnAtlasImage) {
    // The transposed storage and the turn must combine without disturbing each other: image pixel
    // (2, 0), stored at texel (0, 4), lands at (15, 10).
    target->BlitRotated(atlas, 16, 8, kPi / 2, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4});
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(At(15 - v, 8 + u), Expected(u, v)) << u << "," << v;
}
