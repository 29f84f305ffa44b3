// A run of turned pictures against the same pictures blitted one by one: the vertices reaching GL, the pixels
// and the alpha left on each picture are the same, across changes of texture, opacity, colour key, mirror and
// pivot (a picture met again with another pivot or mirror is not drawn as it was first met), with an atlas
// picture in pieces among them; and the same for quads prepared once and blitted later.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/engine/graphics/surface/VertexCapture.h"

#include "engine/graphics/surface/TransformedRun.h"
#include "engine/graphics/surface/TriangleEngine.h"

#include <cstring>
#include <vector>

using namespace Vorn;
using namespace VornTest;

namespace {

struct Mark {
    int picture;
    float x, y;
    float angle, scale;
    uint8_t mirror;
    uint8_t alpha;
    bool centred = true;   // about the picture's centre, else about its top-left corner
};

class TransformedRunTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        if (IsSkipped())
            return;
        // Views of one 8 x 8 sheet at different texels and offsets, one of them colour-keyed, one in two pieces
        // (the right half stored transposed), and a picture of a texture of its own.
        sheet = Gradient(8, 8);
        for (int i = 0; i < 3; ++i) {
            SmartPtr<Surface> view = new Surface(sheet->GetPixelData());
            view->width = 3 + i;
            view->height = 2 + i;
            view->texelX = i;
            view->texelY = 2 * i;
            view->offsetX = i - 1;
            view->offsetY = 1 - i;
            pictures.push_back(view);
        }
        pictures[2]->flags |= Surface::FLAG_COLOR_KEY;
        SmartPtr<Surface> pieced = new Surface(sheet->GetPixelData());
        pieced->width = 4;
        pieced->height = 4;
        pieced->SetPieceCount(2);
        pieced->SetPiece(0, Surface::Piece{0, 0, 2, 4, 4, 0, 4, 0, 0});
        pieced->SetPiece(1, Surface::Piece{2, 0, 2, 4, 0, 4, -2, 4, 1});
        pictures.push_back(pieced);
        pictures.push_back(Plain(5, 3, {200, 40, 90, 255}));
    }

    enum class Way { OneByOne, AsRun, Prepared };
    // The marks drawn one by one as the floor used to draw them, as a run, or as a run of quads prepared before
    // the run (the pictures in pieces blitted by it); the vertex bytes GL received.
    std::vector<uint8_t> Draw(const std::vector<Mark>& marks, Way way) {
        std::vector<TransformedRun::Prepared> prepared(marks.size());
        std::vector<bool> isPrepared(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark& mark = marks[i];
            Surface* picture = pictures[std::size_t(mark.picture)].Get();
            isPrepared[i] = TransformedRun::Prepare(prepared[i], picture, Pivot(mark, picture), mark.mirror);
        }
        target->Clear(Color{0, 0, 0, 255});
        g_batcher->Flush();
        VertexCapture capture;
        TransformedRun run(target);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark& mark = marks[i];
            Surface* picture = pictures[std::size_t(mark.picture)].Get();
            if (way == Way::Prepared && isPrepared[i])
                run.BlitPrepared(picture, prepared[i], Turn(mark), mark.x, mark.y, mark.alpha);
            else
                Blit(run, mark, way == Way::OneByOne);
        }
        g_batcher->Flush();
        return g_capturedVertices;
    }
    static Matrix2 Turn(const Mark& mark) {
        Matrix2 m;
        TriangleEngine::MakeMatrix(m, mark.angle, Vector<float>(mark.scale, mark.scale));
        return m;
    }
    static Vector<float> Pivot(const Mark& mark, const Surface* picture) {
        return mark.centred ? Vector<float>(float(picture->width / 2), float(picture->height / 2))
                            : Vector<float>(0, 0);
    }
    void Blit(TransformedRun& run, const Mark& mark, bool oneByOne) {
        Surface* picture = pictures[std::size_t(mark.picture)].Get();
        const Matrix2 m = Turn(mark);
        const Vector<float> pivot = Pivot(mark, picture);
        if (!oneByOne) {
            run.Blit(picture, mark.x, mark.y, m, pivot, mark.mirror, mark.alpha);
            return;
        }
        picture->alpha = mark.alpha;
        target->BlitTransformed(picture, mark.x, mark.y, m, pivot, mark.mirror,
                                Rect{0, 0, picture->width, picture->height});
    }

    // Drawn that way, the marks make the vertices, pixels and pictures' alphas that blitting them one by one
    // makes.
    void ExpectDrawnAsOneByOne(const std::vector<Mark>& marks, Way way) {
        const std::vector<uint8_t> oneByOne = Draw(marks, Way::OneByOne);
        const std::vector<uint8_t> pixels = Pixels();
        std::vector<uint8_t> alphas;
        for (const SmartPtr<Surface>& picture : pictures)
            alphas.push_back(picture->alpha);
        for (const SmartPtr<Surface>& picture : pictures)
            picture->alpha = 255;

        const std::vector<uint8_t> asRun = Draw(marks, way);
        ASSERT_FALSE(oneByOne.empty());
        EXPECT_EQ(asRun.size(), oneByOne.size());
        EXPECT_TRUE(asRun == oneByOne) << "the same vertices in the same order";
        EXPECT_TRUE(Pixels() == pixels) << "the same pixels";
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i]->alpha, alphas[i]) << "picture " << i << " keeps its last mark's alpha";
    }

    SmartPtr<Surface> sheet;
    std::vector<SmartPtr<Surface>> pictures;
};

// Every texture, opacity, key, mirror and pivot change of a run, a picture in pieces among them.
const std::vector<Mark> kMixedMarks = {
    {0, 5.5f, 6.25f, 0.3f, 1.0f, 0, 255},   {0, 9.0f, 4.0f, 1.1f, 0.8f, 1, 255},
    {1, 12.3f, 7.7f, 2.0f, 1.3f, 2, 255},   {1, 14.0f, 14.0f, 4.0f, 0.5f, 3, 128},  // translucent now
    {0, 3.0f, 20.0f, 5.5f, 1.0f, 0, 37},    {0, 20.0f, 3.0f, 0.0f, 2.0f, 2, 0},
    {2, 16.0f, 16.0f, 0.7f, 1.0f, 1, 200},  // colour-keyed
    {2, 18.0f, 12.0f, 0.2f, 1.1f, 0, 255},  {3, 10.0f, 24.0f, 3.1f, 1.0f, 2, 90},  // in pieces
    {1, 24.0f, 24.0f, 1.7f, 0.9f, 0, 90},   {4, 22.0f, 8.0f, 0.9f, 1.2f, 3, 255},  // another texture
    {4, 26.0f, 20.0f, 2.9f, 0.7f, 1, 64},   {0, 7.0f, 27.0f, 0.4f, 1.4f, 3, 64},
    {0, 8.0f, 28.0f, 6.0f, 1.0f, 0, 255},
    // The same pictures and mirrors again about another pivot.
    {0, 15.0f, 15.0f, 0.3f, 1.0f, 0, 255, false}, {1, 11.0f, 9.0f, 2.0f, 1.3f, 2, 140, false},
    {0, 13.0f, 5.0f, 0.3f, 1.0f, 0, 255},
};

TEST_F(TransformedRunTest, DrawsWhatTheBlitsOneByOneDraw) {
    for (Way way : {Way::AsRun, Way::Prepared}) {
        SCOPED_TRACE(way == Way::AsRun ? "as a run" : "prepared");
        for (const SmartPtr<Surface>& picture : pictures)
            picture->alpha = 255;
        ExpectDrawnAsOneByOne(kMixedMarks, way);
    }
}

// More pictures and mirrors than the run keeps worked out, met again in another order: the table's overflow
// is worked out afresh, never mixed up.
TEST_F(TransformedRunTest, MorePicturesThanTheRunKeepsDrawAsOneByOne) {
    const int first = int(pictures.size());
    for (int i = 0; i < 90; ++i) {
        SmartPtr<Surface> view = new Surface(sheet->GetPixelData());
        view->width = 1 + i % 7;
        view->height = 1 + i % 5;
        view->texelX = i % 4;
        view->texelY = i % 3;
        pictures.push_back(view);
    }
    std::vector<Mark> marks;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 90; ++i) {
            const int k = (i * 37 + round * 11) % 90;
            marks.push_back(Mark{first + k, float(k % 30), float(k / 3), 0.1f * float(k), 1.0f, uint8_t((k + round) % 4),
                                 uint8_t(round == 1 ? 255 : 100 + k)});
        }
    ExpectDrawnAsOneByOne(marks, Way::AsRun);
}

TEST_F(TransformedRunTest, PictureWithoutPixelsDrawsNothingAndTheRunGoesOn) {
    SmartPtr<Surface> empty = new Surface();
    empty->width = 4;
    empty->height = 4;
    target->Clear(Color{0, 0, 0, 255});
    TransformedRun run(target);
    run.Blit(empty, 8, 8, Matrix2(), Vector<float>(0, 0), 0, 255);
    run.Blit(pictures[4], 8, 8, Matrix2(), Vector<float>(0, 0), 0, 255);
    EXPECT_EQ(At(9, 9), (std::vector<uint8_t>{200, 40, 90, 255}));
    EXPECT_EQ(At(20, 20), kBlack);
}

} // namespace
