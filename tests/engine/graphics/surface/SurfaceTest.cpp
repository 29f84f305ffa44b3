// Surface primitives on a real GLES2 context: clears, fills, outlines, lines, circles, plain, additive,
// coloured and stretched blits, source clamping, atlas pieces (rotated ones too), conversions and clones.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/engine/graphics/surface/VertexCapture.h"

#include "engine/base/Console.h"
#include "engine/vfs/IOStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Vorn;
using namespace VornTest;

namespace {

std::vector<std::string> g_lines;
void CaptureLine(const char* line, void*) { g_lines.emplace_back(line); }

class BytesStream : public IOStream {
public:
    explicit BytesStream(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    int Read(void* out, int count) override {
        int n = int(std::min(size_t(count), bytes.size() - at));
        std::memcpy(out, bytes.data() + at, size_t(n));
        at += size_t(n);
        return n;
    }
    int Write(const void*, int) override { return 0; }
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

Surface::Piece MakePiece(int x, int y, int w, int h, int tx, int ty, bool rotated) {
    return Surface::Piece{uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h), tx, ty, tx - x, ty - y,
                          uint8_t(rotated ? 1 : 0)};
}

} // namespace

TEST_F(SurfaceTest, ConstructionTakesThePixelDataSize) {
    SmartPtr<Surface> image = Gradient(5, 3);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(image->clip, (Rect{0, 0, 5, 3}));
    EXPECT_EQ(image->alpha, 255);
    EXPECT_EQ(image->flags, 0);
    EXPECT_EQ(image->GetPixelData()->kind, PixelData::KIND_TEXTURE) << "memory pixels become a texture";
    SmartPtr<Surface> shared = new Surface(image->GetPixelData());
    EXPECT_EQ(shared->GetPixelData(), image->GetPixelData()) << "texture data is shared, not copied";
}

TEST_F(SurfaceTest, ClearFillsTheClipRectangle) {
    target->clip = Rect{4, 4, 8, 8};
    target->Clear(Color{10, 200, 30, 7});
    EXPECT_EQ(At(5, 5), (std::vector<uint8_t>{10, 200, 30, 0})) << "an RGBA8888 target clears transparent";
    EXPECT_EQ(At(2, 2), kBlack);
    EXPECT_EQ(At(12, 12), kBlack);

    SmartPtr<Surface> opaque = new Surface(8, 8, PF_RGB888);
    opaque->Clear(128);
    std::vector<uint8_t> pixels = ReadTarget(static_cast<PixelDataGL*>(opaque->GetPixelData()), 8, 8);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{128, 128, 128, 255}));
}

TEST_F(SurfaceTest, FillRectangleCoversItsCorners) {
    target->FillRectangle(2, 3, 6, 5, Color{255, 0, 0, 255});
    EXPECT_EQ(At(2, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(5, 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(6, 4), kBlack);
    EXPECT_EQ(At(5, 5), kBlack);
    // Translucent fills blend over what is there.
    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 255, 255});
    target->FillRectangle(0, 0, 4, 4, Color{255, 0, 0, 128});
    std::vector<uint8_t> mixed = At(1, 1);
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[2], 127, 2);
}

TEST_F(SurfaceTest, DrawRectangleOutlinesEachPixelOnce) {
    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 0, 255});
    Color half{255, 255, 255, 128};
    target->DrawRectangle(4, 4, 12, 10, half);
    std::vector<uint8_t> forward = Pixels();
    // An 8 x 6 outline has 24 pixels, each blended once (a pixel drawn twice would be brighter).
    int once = 0, twice = 0;
    int minX = 32, maxX = 0, minY = 32, maxY = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int red = forward[size_t(y * 32 + x) * 4];
            if (red > 150)
                ++twice;
            else if (red > 100) {
                ++once;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    EXPECT_EQ(once, 24);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(maxX - minX, 7);
    EXPECT_EQ(maxY - minY, 5);

    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 0, 255});
    target->DrawRectangle(12, 4, 4, 10, half); // x values swapped: the same outline
    EXPECT_EQ(Pixels(), forward);
}

TEST_F(SurfaceTest, LinesDrawOnePixelWide) {
    target->DrawHorizontalLine(2, 10, 5.5f, Color{0, 255, 0, 255});
    target->DrawVerticalLine(20.5f, 2, 8, Color{0, 0, 255, 255});
    EXPECT_EQ(At(5, 5), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(At(5, 4), kBlack);
    EXPECT_EQ(At(5, 6), kBlack);
    EXPECT_EQ(At(20, 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(At(21, 4), kBlack);
}

TEST_F(SurfaceTest, CircleSegmentsFollowTheRadius) {
    OpenGLBatcher* b = Batcher();
    target->FillCircle(16, 16, 0.5f, Color{255, 255, 255, 255});
    EXPECT_EQ(b->GetPendingIndices(), 0) << "r below 0.5625 gives n <= 2: nothing";
    target->FillCircle(16, 16, 100, Color{255, 255, 255, 255});
    EXPECT_EQ(b->GetPendingIndices(), 38 * 3) << "r = 100 gives n = 40 and 38 triangles";
    b->Flush();
    target->DrawCircle(16, 16, 100, Color{255, 255, 255, 255});
    EXPECT_EQ(b->GetPendingIndices(), 2 + 40 * 2) << "a zero-length start, then one segment per point";
}

TEST_F(SurfaceTest, NegativeOrNonFiniteRadiusIsRefused) {
    SetConsoleSink(&CaptureLine, nullptr);
    g_lines.clear();
    target->FillCircle(16, 16, -4, Color{255, 255, 255, 255});
    target->DrawCircle(16, 16, -4, Color{255, 255, 255, 255});
    target->FillCircle(16, 16, std::numeric_limits<float>::infinity(), Color{255, 255, 255, 255});
    SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(Batcher()->GetPendingIndices(), 0);
    EXPECT_EQ(g_lines.size(), 3u);
}

TEST_F(SurfaceTest, CirclesCoverTheirDisc) {
    target->FillCircle(16, 16, 10, Color{255, 0, 0, 255});
    target->DrawCircle(16, 16, 14, Color{0, 255, 0, 255});
    EXPECT_EQ(At(16, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(22, 16), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(16, 28), kBlack) << "outside the filled disc, inside the outline";
    std::vector<uint8_t> pixels = Pixels();
    int green = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        green += pixels[i + 1] == 255 && pixels[i] == 0;
    EXPECT_GT(green, 60) << "the outline is drawn all round";
}

TEST_F(SurfaceTest, BlitPlacesTheImageAtItsDrawOffset) {
    SmartPtr<Surface> image = Gradient(4, 3);
    target->Blit(5, 6, image, Rect{0, 0, 4, 3});
    EXPECT_EQ(At(5, 6), GradientColour(0, 0));
    EXPECT_EQ(At(8, 8), GradientColour(3, 2));
    EXPECT_EQ(At(9, 6), kBlack);
    EXPECT_EQ(At(5, 9), kBlack);
    image->offsetX = 10;
    image->offsetY = 1;
    target->Blit(image, Rect{1, 1, 2, 2});
    EXPECT_EQ(At(10, 1), GradientColour(1, 1));
    EXPECT_EQ(At(11, 2), GradientColour(2, 2));
}

TEST_F(SurfaceTest, SourceRectangleIsClampedWithoutShiftingTheDestination) {
    SmartPtr<Surface> image = Gradient(4, 4);
    target->Blit(10, 10, image, Rect{-2, -3, 4, 5});
    // Only the part inside the image (0..1, 0..1) is drawn, with its top-left at the destination point.
    EXPECT_EQ(At(10, 10), GradientColour(0, 0));
    EXPECT_EQ(At(11, 11), GradientColour(1, 1));
    EXPECT_EQ(At(12, 10), kBlack);
    EXPECT_EQ(At(10, 12), kBlack);
    target->Blit(20, 20, image, Rect{3, 3, 10, 10}); // past the right and bottom edges
    EXPECT_EQ(At(20, 20), GradientColour(3, 3));
    EXPECT_EQ(At(21, 20), kBlack);
}

TEST_F(SurfaceTest, TexelOriginShowsASubRectangle) {
    SmartPtr<Surface> image = Gradient(6, 6);
    SmartPtr<Surface> view = new Surface(image->GetPixelData());
    view->texelX = 2;
    view->texelY = 3;
    target->Blit(0, 0, view, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(0, 0), GradientColour(2, 3));
    EXPECT_EQ(At(1, 1), GradientColour(3, 4));
}

TEST_F(SurfaceTest, AlphaAndColourKeyOfTheSource) {
    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 200, 255});
    SmartPtr<Surface> red = Plain(4, 4, {255, 0, 0, 255});
    red->alpha = 128;
    target->Blit(0, 0, red, Rect{0, 0, 4, 4});
    std::vector<uint8_t> half = At(1, 1);
    EXPECT_NEAR(half[0], 128, 2);
    EXPECT_NEAR(half[2], 100, 2);

    SmartPtr<MemPixelData> keyed = new MemPixelData(2, 1, PF_RGB888);
    const uint8_t bgr[] = {255, 0, 255, 0, 255, 0}; // magenta, green
    std::memcpy(keyed->GetData(), bgr, 6);
    SmartPtr<Surface> sprite = new Surface(keyed.Get());
    sprite->flags = Surface::FLAG_COLOR_KEY;
    target->Blit(8, 0, sprite, Rect{0, 0, 2, 1});
    EXPECT_EQ(At(8, 0), (std::vector<uint8_t>{0, 0, 200, 255})) << "key texels are not drawn";
    EXPECT_EQ(At(9, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(SurfaceTest, AdditiveBlitAddsToTheTarget) {
    target->FillRectangle(0, 0, 32, 32, Color{100, 20, 0, 255});
    SmartPtr<Surface> glow = Plain(4, 4, {100, 50, 255, 255});
    target->BlitAdditive(2, 2, glow, Rect{0, 0, 4, 4});
    EXPECT_EQ(At(3, 3), (std::vector<uint8_t>{200, 70, 255, 255}));
    glow->alpha = 128;
    target->BlitAdditive(10, 10, glow, Rect{0, 0, 4, 4});
    std::vector<uint8_t> half = At(11, 11);
    EXPECT_NEAR(half[0], 150, 2);
    EXPECT_NEAR(half[1], 45, 2);
}

TEST_F(SurfaceTest, ColouredBlitTakesOpacityFromTheSourceNotTheColour) {
    target->FillRectangle(0, 0, 32, 32, Color{0, 0, 0, 255});
    SmartPtr<Surface> white = Plain(4, 4, {255, 255, 255, 255});
    target->BlitColored(0, 0, Color{255, 128, 0, 0}, white, Rect{0, 0, 4, 4});
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 128, 0, 255})) << "the colour's own alpha 0 is not used";
    white->alpha = 128;
    target->BlitColored(8, 0, Color{255, 255, 255, 255}, white, Rect{0, 0, 4, 4});
    EXPECT_NEAR(At(9, 1)[0], 128, 2);
}

TEST_F(SurfaceTest, StretchedBlitCoversTheWholeTarget) {
    SmartPtr<Surface> image = Gradient(2, 2);
    target->clip = Rect{0, 0, 32, 32};
    target->BlitStretched(image, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(0, 0), GradientColour(0, 0));
    EXPECT_EQ(At(15, 15), GradientColour(0, 0));
    EXPECT_EQ(At(16, 0), GradientColour(1, 0));
    EXPECT_EQ(At(31, 31), GradientColour(1, 1));
}

// An atlas: the image 4 x 4 is made of a left piece (x 0..1) stored as is at texel (4, 0) and a right piece
// (x 2..3) stored transposed at texel (0, 4) of an 8 x 8 gradient texture.
class AtlasTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        if (IsSkipped())
            return;
        sheet = Gradient(8, 8);
        atlas = new Surface(sheet->GetPixelData());
        atlas->width = 4;
        atlas->height = 4;
        atlas->SetPieceCount(2);
        atlas->SetPiece(0, MakePiece(0, 0, 2, 4, 4, 0, false));
        atlas->SetPiece(1, MakePiece(2, 0, 2, 4, 0, 4, true));
    }
    // The texel shown at image point (x, y).
    std::vector<uint8_t> Expected(int x, int y) {
        if (x < 2)
            return GradientColour(4 + x, y);
        return GradientColour(0 + y, 4 + (x - 2)); // transposed: image x along texture v
    }
    SmartPtr<Surface> sheet, atlas;
};

TEST_F(AtlasTest, PiecesAssembleTheImage) {
    target->Blit(3, 5, atlas, Rect{0, 0, 4, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(3 + x, 5 + y), Expected(x, y)) << x << "," << y;
}

TEST_F(AtlasTest, SourceRectangleCutsPiecesAtImagePositions) {
    target->Blit(10, 10, atlas, Rect{1, 1, 2, 2});
    EXPECT_EQ(At(10, 10), Expected(1, 1));
    EXPECT_EQ(At(11, 10), Expected(2, 1));
    EXPECT_EQ(At(11, 11), Expected(2, 2));
    EXPECT_EQ(At(12, 10), kBlack);
    EXPECT_EQ(At(9, 10), kBlack);
}

TEST_F(AtlasTest, EmptyPieceArrayDrawsNothingAndColouredBlitIgnoresPieces) {
    SmartPtr<Surface> empty = new Surface(sheet->GetPixelData());
    empty->SetPieceCount(0);
    target->Blit(0, 0, empty, Rect{0, 0, 4, 4});
    target->BlitColored(20, 20, Color{255, 255, 255, 255}, atlas, Rect{0, 0, 2, 2});
    EXPECT_EQ(At(0, 0), GradientColour(0, 0)) << "no piece array: one rectangle of the texture";
    EXPECT_EQ(At(20, 20), GradientColour(0, 0)) << "coloured blit: one rectangle of the texture";

    atlas->SetPieceCount(1);
    atlas->pieceCount = 0; // an array of no pieces
    target->Blit(10, 0, atlas, Rect{0, 0, 4, 4});
    EXPECT_EQ(At(10, 0), kBlack);
}

TEST_F(AtlasTest, StretchedBlitOfPieces) {
    target->BlitStretched(atlas, Rect{0, 0, 4, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(x * 8 + 4, y * 8 + 4), Expected(x, y)) << x << "," << y;
}

TEST_F(AtlasTest, PieceIndexOutsideTheArrayIsRefused) {
    SetConsoleSink(&CaptureLine, nullptr);
    g_lines.clear();
    EXPECT_FALSE(atlas->SetPiece(2, MakePiece(0, 0, 1, 1, 0, 0, false)));
    EXPECT_FALSE(atlas->SetPiece(-1, MakePiece(0, 0, 1, 1, 0, 0, false)));
    SmartPtr<Surface> none = Gradient(2, 2);
    EXPECT_FALSE(none->SetPiece(0, MakePiece(0, 0, 1, 1, 0, 0, false)));
    SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(atlas->pieces[1].textureY, 4) << "the existing pieces are untouched";
}

TEST_F(SurfaceTest, LoadPiecesReadsATableAndRefusesDamagedOnes) {
    SmartPtr<Surface> image = Gradient(4, 4);
    BytesStream good({2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0});
    ASSERT_TRUE(image->LoadPieces(&good));
    ASSERT_EQ(image->pieceCount, 2);
    EXPECT_EQ(image->pieces[1].x, 5);
    EXPECT_EQ(image->pieces[1].h, 8);
    EXPECT_EQ(image->pieces[1].textureX, 0);

    SetConsoleSink(&CaptureLine, nullptr);
    BytesStream shortTable({3, 0, 0, 0, 1, 0, 2, 0});
    EXPECT_FALSE(image->LoadPieces(&shortTable));
    BytesStream huge({0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_FALSE(image->LoadPieces(&huge));
    SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(image->pieceCount, 2) << "a refused table leaves the pieces as they were";
}

TEST_F(SurfaceTest, ConvertTo565BeforeTheFirstUpload) {
    SmartPtr<MemPixelData> image = new MemPixelData(2, 1, PF_RGB888);
    const uint8_t bgr[] = {0x1F, 0x7F, 0xFF, 0x00, 0x00, 0x08}; // (255, 127, 31), (8, 0, 0)
    std::memcpy(image->GetData(), bgr, 6);
    SmartPtr<Surface> surface = new Surface(image.Get());
    ASSERT_TRUE(surface->ConvertTo565());
    PixelDataGL* data = static_cast<PixelDataGL*>(surface->GetPixelData());
    EXPECT_EQ(data->format, PF_RGB565);
    EXPECT_EQ(data->upload->glType, GLenum(GL_UNSIGNED_SHORT_5_6_5));
    uint16_t first = 0;
    std::memcpy(&first, data->GetData(), 2);
    EXPECT_EQ(first, uint16_t((0xF8 << 8) | (0x7C << 3) | (0x1F >> 3)));
    target->Blit(0, 0, surface, Rect{0, 0, 2, 1});
    EXPECT_EQ(At(0, 0), (std::vector<uint8_t>{255, 125, 24, 255}));
    EXPECT_FALSE(surface->ConvertTo565()) << "already uploaded";
    surface->ConvertToRLE();
    EXPECT_EQ(surface->GetPixelData(), data);
}

TEST_F(SurfaceTest, CloneCopiesThePicture) {
    SmartPtr<Surface> original = new Surface(8, 8, PF_RGBA8888);
    original->Clear(Color{0, 0, 0, 255});
    original->FillRectangle(0, 0, 4, 8, Color{255, 0, 0, 255});
    SmartPtr<Surface> copy = original->Clone();
    ASSERT_NE(copy.Get(), nullptr);
    EXPECT_EQ(copy->width, 8);
    EXPECT_EQ(copy->GetPixelData()->format, PF_RGBA8888);
    EXPECT_EQ(ReadTarget(static_cast<PixelDataGL*>(copy->GetPixelData()), 8, 8),
              ReadTarget(static_cast<PixelDataGL*>(original->GetPixelData()), 8, 8));
}

TEST_F(SurfaceTest, ConsecutiveBlitsOfOneSourceShareABatch) {
    SmartPtr<Surface> image = Gradient(4, 4);
    Batcher()->Flush();
    Batcher()->ResetStats();
    for (int i = 0; i < 10; ++i)
        target->Blit(float(i), float(i), image, Rect{0, 0, 4, 4});
    target->BlitRotated(image, 5, 5, 0.3f, Vector<float>(1, 1), Vector<float>(0, 0), 0, Rect{0, 0, 4, 4});
    Batcher()->Flush();
    EXPECT_EQ(Batcher()->GetStats().drawCalls, 1u);
    EXPECT_EQ(Batcher()->GetStats().indices, 66u);
}

// A texture switch is counted each time a blit's source texture replaces another one (not for blits of the one
// already bound), and the figures of a presented frame are that frame's alone.
TEST_F(SurfaceTest, TextureSwitchesAreCountedPerFrame) {
    SmartPtr<Surface> a = Gradient(4, 4), b = Gradient(4, 4);
    Batcher()->Flush();
    Batcher()->EndFrame();
    Batcher()->ResetStats();
    target->Blit(0, 0, a, Rect{0, 0, 4, 4});
    target->Blit(1, 0, a, Rect{0, 0, 4, 4});
    target->Blit(2, 0, b, Rect{0, 0, 4, 4});
    target->Blit(3, 0, a, Rect{0, 0, 4, 4});
    target->Blit(4, 0, a, Rect{0, 0, 4, 4});
    Batcher()->Flush();
    Batcher()->EndFrame();
    const OpenGLBatcher::Stats first = Batcher()->GetLastFrameStats();
    EXPECT_EQ(first.textureSwitches, 3u); // to a (from whatever the set-up left bound), to b, back to a
    EXPECT_EQ(first.drawCalls, 3u);
    EXPECT_EQ(first.indices, 30u);
    target->Blit(0, 0, a, Rect{0, 0, 4, 4});
    target->Blit(0, 0, b, Rect{0, 0, 4, 4});
    Batcher()->Flush();
    Batcher()->EndFrame();
    const OpenGLBatcher::Stats second = Batcher()->GetLastFrameStats();
    EXPECT_EQ(second.textureSwitches, 1u);
    EXPECT_EQ(second.drawCalls, 2u);
    EXPECT_EQ(second.frames, first.frames + 1);
    EXPECT_EQ(Batcher()->GetStats().textureSwitches, 4u);
}

TEST_F(SurfaceTest, NoBatcherOrNoPixelDataDrawsNothing) {
    SmartPtr<Surface> empty = new Surface();
    empty->Blit(0, 0, target, Rect{0, 0, 4, 4});
    target->Blit(0, 0, empty, Rect{0, 0, 4, 4});
    empty->FillRectangle(0, 0, 4, 4, Color{255, 0, 0, 255});
    EXPECT_EQ(Batcher()->GetPendingIndices(), 0);
}

// Blits that repeat the state before them skip the batcher's setters; a scene full of changes between blits
// (source alpha, colour key, clip, blend mode, target, untextured primitives) draws the same draw calls and
// pixels either way.
TEST_F(SurfaceTest, RepeatedBlitStateDrawsAsTheFullSetUp) {
    SmartPtr<Surface> image = Gradient(4, 4);
    SmartPtr<MemPixelData> keyed = new MemPixelData(2, 2, PF_RGB888);
    const uint8_t bgr[] = {255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 0, 255};
    std::memcpy(keyed->GetData(), bgr, sizeof bgr);
    SmartPtr<Surface> sprite = new Surface(keyed.Get());
    auto scene = [&](Surface* into, Surface* second) {
        for (int i = 0; i < 3; ++i) {
            into->Blit(float(i), 0, image, Rect{0, 0, 4, 4});
            image->alpha = uint8_t(255 - 60 * i);
            into->Blit(float(i), 5, image, Rect{1, 1, 3, 3});
            sprite->flags = i % 2 ? Surface::FLAG_COLOR_KEY : 0;
            into->Blit(float(8 + i), 8, sprite, Rect{0, 0, 2, 2});
            into->Blit(float(8 + i), 12, sprite, Rect{0, 0, 2, 2});
            into->clip = Rect{0, 0, 20 + i, 30};
            into->BlitAdditive(float(i), 16, image, Rect{0, 0, 4, 4});
            into->Blit(float(i), 20, image, Rect{0, 0, 4, 4});
            into->FillRectangle(24, float(i), 26, float(i + 1), Color{0, 200, 0, 128});
            into->Blit(float(i), 24, image, Rect{0, 0, 4, 4});
            second->Blit(float(i), 0, image, Rect{0, 0, 4, 4});
            into->Blit(float(i), 28, image, Rect{0, 0, 4, 4});
            into->BlitRotated(image, 16, 16, 0.2f * float(i), Vector<float>(1, 1), Vector<float>(2, 2), 0,
                              Rect{0, 0, 4, 4});
        }
        image->alpha = 255;
        into->clip = Rect{0, 0, kSize, kSize};
    };
    std::vector<uint8_t> pixels[2], others[2];
    OpenGLBatcher::Stats stats[2];
    for (int keep = 0; keep < 2; ++keep) {
        SmartPtr<Surface> into = new Surface(kSize, kSize, PF_RGBA8888);
        SmartPtr<Surface> second = new Surface(8, 8, PF_RGBA8888);
        Batcher()->KeepTexturedState(keep != 0);
        Batcher()->Flush();
        Batcher()->ResetStats();
        scene(into, second);
        Batcher()->Flush();
        stats[keep] = Batcher()->GetStats();
        pixels[keep] = ReadTarget(static_cast<PixelDataGL*>(into->GetPixelData()), kSize, kSize);
        others[keep] = ReadTarget(static_cast<PixelDataGL*>(second->GetPixelData()), 8, 8);
    }
    EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
    EXPECT_EQ(stats[0].indices, stats[1].indices);
    EXPECT_EQ(pixels[0], pixels[1]);
    EXPECT_EQ(others[0], others[1]);
}

// A faded draw between opaque ones of the same picture keeps the set-up only where the picture blends anyway (an
// alpha channel, or additive): a picture without alpha must still switch blending on for the faded one and off
// after. Every case draws the same draw calls and pixels as the full set-up.
TEST_F(SurfaceTest, FadedDrawsBetweenOpaqueOnesDrawAsTheFullSetUp) {
    constexpr int kSize = 16;
    SmartPtr<MemPixelData> withAlpha = new MemPixelData(4, 4, PF_RGBA8888);
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = withAlpha->GetData() + 4 * i;
        p[0] = uint8_t(40 * (i % 4) + 20);
        p[1] = uint8_t(60 * (i / 4));
        p[2] = 200;
        p[3] = uint8_t(i % 3 == 0 ? 255 : 90 + 10 * i);
    }
    const struct {
        const char* name;
        SmartPtr<Surface> picture;
        bool additive;
    } cases[] = {
        {"no alpha", Gradient(4, 4), false},
        {"no alpha, additive", Gradient(4, 4, 140), true},
        {"alpha", new Surface(withAlpha.Get()), false},
        {"alpha, additive", new Surface(withAlpha.Get()), true},
    };
    const uint8_t alphas[] = {255, 128, 255, 0, 255, 255, 30, 30, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pixels[2];
        OpenGLBatcher::Stats stats[2];
        for (int keep = 0; keep < 2; ++keep) {
            SmartPtr<Surface> into = new Surface(kSize, kSize, PF_RGBA8888);
            into->FillRectangle(0, 0, float(kSize), float(kSize), Color{10, 90, 30, 255});
            Batcher()->KeepTexturedState(keep != 0);
            Batcher()->Flush();
            Batcher()->ResetStats();
            for (int i = 0; i < int(std::size(alphas)); ++i) {
                c.picture->alpha = alphas[i];
                const float x = float(i % 4) * 3, y = float(i / 4) * 5;
                if (c.additive)
                    into->BlitAdditive(x, y, c.picture, Rect{0, 0, 4, 4});
                else
                    into->Blit(x, y, c.picture, Rect{0, 0, 4, 4});
            }
            c.picture->alpha = 255;
            Batcher()->Flush();
            stats[keep] = Batcher()->GetStats();
            pixels[keep] = ReadTarget(static_cast<PixelDataGL*>(into->GetPixelData()), kSize, kSize);
        }
        EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
        EXPECT_EQ(stats[0].indices, stats[1].indices);
        EXPECT_EQ(pixels[0], pixels[1]);
    }
    Batcher()->KeepTexturedState(true);
}

// A picture of another texture drawn faded right after an opaque one binds its own texture, also where the two
// textures' addresses differ in their low bits only (the kept set-up told a texture from another opacity of the
// last one by the bits that differed, and took such a pair for one).
TEST_F(SurfaceTest, AnotherTextureDrawnFadedAfterAnOpaqueOneIsBound) {
    // Pictures with alpha (which blend at any opacity), each of its own colour, until two lie close enough.
    std::vector<SmartPtr<Surface>> pictures;
    Surface* first = nullptr;
    Surface* second = nullptr;
    for (int i = 0; i < 256 && !second; ++i) {
        pictures.push_back(Plain(4, 4, {uint8_t(40 + 80 * (i % 3)), 200, 0, 255}));
        const uintptr_t data = reinterpret_cast<uintptr_t>(pictures.back()->GetPixelData());
        for (std::size_t j = 0; j + 1 < pictures.size(); ++j) {
            const uintptr_t other = reinterpret_cast<uintptr_t>(pictures[j]->GetPixelData());
            if ((data ^ other) < 0x100 && (pictures.size() - 1 - j) % 3 != 0) {
                first = pictures[j].Get();
                second = pictures.back().Get();
                break;
            }
        }
    }
    if (!second)
        GTEST_SKIP() << "no two textures this close in this allocator";
    // The faded one as a full set-up draws it, and after an opaque draw of the other.
    auto draw = [&](bool keep) {
        Batcher()->KeepTexturedState(keep);
        target->Clear(Color{0, 0, 0, 255});
        first->alpha = 255;
        target->Blit(0, 0, first, Rect{0, 0, 4, 4});
        second->alpha = 128;
        target->Blit(8, 0, second, Rect{0, 0, 4, 4});
        return At(9, 1);
    };
    const std::vector<uint8_t> expected = draw(false);
    EXPECT_EQ(draw(true), expected);
    EXPECT_NE(expected, At(1, 1)) << "the two draw apart";
    Batcher()->KeepTexturedState(true);
    first->alpha = second->alpha = 255;
}

// A filled circle writes its fan straight into the batch: the same vertex bytes, indices and flushes as its
// triangles added one by one, also where the fan crosses the end of a full batch at any of its triangles.
TEST_F(SurfaceTest, FilledCircleBatchesAsItsTrianglesOneByOne) {
    OpenGLBatcher* b = Batcher();
    const Color colour{200, 40, 90, 170};
    auto vertex = [&](float x, float y) { return Vertex{x, y, 0, 0, colour.r, colour.g, colour.b, colour.a}; };
    const Vertex filler{1, 2, 0, 0, 9, 8, 7, 6};
    auto fan = [&](float x, float y, float r, int n) {
        const float step = 6.2831855f / float(n), cs = std::cos(step), sn = std::sin(step);
        const Vertex anchor = vertex(x + r, y);
        float px = r * cs, py = r * sn;
        for (int i = 0; i < n - 2; ++i) {
            const float qx = px * cs - py * sn, qy = px * sn + py * cs;
            b->AddTriangle(anchor, vertex(x + px, y + py), vertex(x + qx, y + qy));
            px = qx;
            py = qy;
        }
    };
    // Radius 2e6 has the most segments (4,096); the quads before it leave the batch that many indices short.
    const struct {
        float r;
        int segments;
        int quadsBefore;
    } cases[] = {{100.0f, 40, 0}, {100.0f, 40, 2725}, {2e6f, 4096, 0}, {2e6f, 4096, 1},
                 {2e6f, 4096, 700}, {2e6f, 4096, 2000}, {2e6f, 4096, 2729}, {3.3f, 7, 2730}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << ", quads before " << c.quadsBefore);
        std::vector<uint8_t> bytes[2], pending[2];
        OpenGLBatcher::Stats stats[2];
        for (int oneByOne = 0; oneByOne < 2; ++oneByOne) {
            b->Flush();
            b->ResetStats();
            VertexCapture capture;
            target->FillRectangle(0, 0, 2, 2, colour); // the untextured set-up, and a quad
            for (int q = 0; q < c.quadsBefore; ++q)
                b->AddQuad(filler, filler, filler, filler);
            if (oneByOne)
                fan(16, 16, c.r, c.segments);
            else
                target->FillCircle(16, 16, c.r, colour);
            const uint8_t* idx = reinterpret_cast<const uint8_t*>(b->GetPendingIndexArray());
            pending[oneByOne].assign(idx, idx + 2 * b->GetPendingIndices());
            b->Flush();
            stats[oneByOne] = b->GetStats();
            bytes[oneByOne] = g_capturedVertices;
        }
        EXPECT_EQ(stats[0].drawCalls, stats[1].drawCalls);
        EXPECT_EQ(stats[0].indices, stats[1].indices);
        EXPECT_EQ(pending[0], pending[1]);
        EXPECT_EQ(bytes[0], bytes[1]);
        EXPECT_FALSE(bytes[0].empty());
    }
}
