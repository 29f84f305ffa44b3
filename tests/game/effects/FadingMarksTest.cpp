// The fading marks against a plain list faded and drawn the simple way. Over many frames of marks laid, running
// out and leaving the view (from the front, from the middle, all at once, none), the same marks stay in the same
// order with the same time left and as laid, each mark's time taken down once a frame, and a mark that goes lets
// its picture go. Drawn, they hand GL the vertices the plain list's blits one mark at a time did, for every kind
// of mark: turned, mirrored, scaled, sheared, across the view's edges, far off, nowhere and without a picture.

#include "engine/base/RNG.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/TransformedRun.h"
#include "game/core/FloatToInt.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/FadeView.h"
#include "game/effects/FadingMarks.h"
#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/engine/graphics/surface/VertexCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

using KrellixAI::Decal;
using KrellixAI::FadeView;
using KrellixAI::FadingMarks;

namespace {

// The list as a plain vector, faded one mark at a time.
void FadeSimply(std::vector<Decal>& marks, float dt, const FadeView& view) {
    std::vector<Decal> kept;
    for (Decal& mark : marks) {
        mark.fadeTime -= dt;
        if (mark.fadeTime > 0 && view.Holds(mark.x, mark.y))
            kept.push_back(mark);
    }
    marks = kept;
}

void ExpectSame(const FadingMarks& marks, const std::vector<Decal>& expected, int frame) {
    ASSERT_EQ(marks.Size(), expected.size()) << "frame " << frame;
    std::vector<Decal> shown;
    marks.ForEach([&](const Decal& mark) { shown.push_back(mark); });
    ASSERT_EQ(shown.size(), expected.size()) << "frame " << frame;
    if (!expected.empty()) {
        const float front[2] = {marks.Front().x, expected.front().x}, back[2] = {marks.Back().x, expected.back().x};
        EXPECT_EQ(std::memcmp(&front[0], &front[1], sizeof(float)), 0) << "frame " << frame;
        EXPECT_EQ(std::memcmp(&back[0], &back[1], sizeof(float)), 0) << "frame " << frame;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Decal& mark = shown[i];
        // Bit for bit: a mark may lie nowhere (NaN).
        ASSERT_EQ(std::memcmp(&mark.x, &expected[i].x, sizeof mark.x), 0) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(std::memcmp(&mark.y, &expected[i].y, sizeof mark.y), 0) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.fadeTime, expected[i].fadeTime) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.fadeFactor, expected[i].fadeFactor) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.picture, expected[i].picture) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.variant, expected[i].variant) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.angle, expected[i].angle) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.scale, expected[i].scale) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(std::memcmp(&mark.turn, &expected[i].turn, sizeof mark.turn), 0)
            << "frame " << frame << ", mark " << i;
    }
}

TEST(FadingMarks, FadeLikeAPlainListFrameAfterFrame) {
    Vorn::RNG rng(1234);
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(new Vorn::Surface());
    FadingMarks marks;
    std::vector<Decal> expected;
    int view[4] = {0, 0, 100, 100};
    const int frames = 400;
    for (int frame = 0; frame < frames; ++frame) {
        // The view stays for frames on end and now and then moves, on one axis or both, so that marks which
        // stayed in it frame after frame leave it.
        view[0] = frame % 60 < 40 ? 0 : 30;
        view[1] = frame % 90 < 70 ? 0 : -20;
        // Some frames lay many marks, most a few, the last ones none, so the list also empties.
        const int laid = frame >= frames - 40 ? 0 : frame % 50 == 0 ? 300 : int(rng.GetInt() % 8u);
        for (int i = 0; i < laid; ++i) {
            Decal mark;
            // Some marks without a picture, kept and counted all the same; turns of an angle and a scale, and
            // now and then one of another kind.
            mark.picture = rng.GetInt() % 20u == 0 ? nullptr : pictures[rng.GetInt() % 3u];
            mark.Turn(6.0f * float(rng.GetFloat()), 0.5f + float(rng.GetFloat()));
            if (rng.GetInt() % 10u == 0)
                mark.turn.m01 = 0.25f;
            mark.variant = int(rng.GetInt() % 4u);
            // Now and then a mark outside the view, which goes at the next fade; times of a frame or two to a
            // second, so that marks run out behind marks that stay.
            mark.x = rng.GetInt() % 10u == 0 ? 150.0f : 100.0f * float(rng.GetFloat());
            mark.y = 100.0f * float(rng.GetFloat());
            // Now and then one on an edge of a view it meets (a float beside the edge, one on it) or nowhere.
            if (rng.GetInt() % 8u == 0) {
                const float edges[] = {-1.0f, std::nextafter(-1.0f, 0.0f), 101.0f, std::nextafter(101.0f, 0.0f),
                                       29.0f, std::nextafter(29.0f, 30.0f), 131.0f, std::nextafter(131.0f, 0.0f),
                                       -21.0f, std::nextafter(-21.0f, 0.0f), 81.0f, std::nextafter(81.0f, 0.0f),
                                       std::numeric_limits<float>::quiet_NaN()};
                (rng.GetInt() % 2u == 0 ? mark.x : mark.y) = edges[rng.GetInt() % 13u];
            }
            const bool brief = rng.GetInt() % 4u == 0;
            mark.fadeTime = brief ? 0.02f + 0.03f * float(rng.GetFloat()) : 0.01f + float(rng.GetFloat());
            mark.fadeFactor = 1.0f / mark.fadeTime;
            // Now and then one laid with no time at all, which goes at the next fade whether the view moved.
            if (rng.GetInt() % 50u == 0)
                mark.fadeTime = rng.GetInt() % 2u == 0 ? 0.0f : std::numeric_limits<float>::quiet_NaN();
            marks.Add(mark);
            expected.push_back(mark);
        }
        const float dt = frame % 97 == 96 ? 2.0f : 1.0f / 60.0f;   // now and then every mark runs out at once
        marks.Fade(dt, FadeView(view));
        FadeSimply(expected, dt, FadeView(view));
        ExpectSame(marks, expected, frame);
    }
    EXPECT_TRUE(marks.Empty());
    for (const Vorn::SmartPtr<Vorn::Surface>& picture : pictures)
        EXPECT_EQ(picture->GetRefCount(), 1) << "every mark that went let its picture go";
}

// The pictures a floor draws: views of one sheet (one colour-keyed, one of them in two pieces) and a picture of a
// texture of its own.
class FadingMarksDraw : public VornTest::SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        if (IsSkipped())
            return;
        sheet = VornTest::Gradient(8, 8);
        for (int i = 0; i < 3; ++i) {
            Vorn::SmartPtr<Vorn::Surface> view = new Vorn::Surface(sheet->GetPixelData());
            view->width = 3 + 2 * i;
            view->height = 2 + i;
            view->texelX = i;
            view->texelY = 2 * i;
            view->offsetX = i - 1;
            view->offsetY = 1 - i;
            pictures.push_back(view);
        }
        pictures[2]->flags |= Vorn::Surface::FLAG_COLOR_KEY;
        Vorn::SmartPtr<Vorn::Surface> pieced = new Vorn::Surface(sheet->GetPixelData());
        pieced->width = 4;
        pieced->height = 4;
        pieced->SetPieceCount(2);
        pieced->SetPiece(0, Vorn::Surface::Piece{0, 0, 2, 4, 4, 0, 4, 0, 0});
        pieced->SetPiece(1, Vorn::Surface::Piece{2, 0, 2, 4, 0, 4, -2, 4, 1});
        pictures.push_back(pieced);
        pictures.push_back(VornTest::Plain(5, 3, {200, 40, 90, 255}));
    }

    // The vertex bytes GL received for draw(run), and each picture's alpha after it.
    template <class Draw>
    std::vector<uint8_t> Drawn(Draw draw, std::vector<uint8_t>& alphas) {
        for (const Vorn::SmartPtr<Vorn::Surface>& picture : pictures)
            picture->alpha = 3;
        target->Clear(Vorn::Color{0, 0, 0, 255});
        Vorn::g_batcher->Flush();
        VornTest::VertexCapture capture;
        {
            Vorn::TransformedRun run(target);
            draw(run);
        }
        Vorn::g_batcher->Flush();
        alphas.clear();
        for (const Vorn::SmartPtr<Vorn::Surface>& picture : pictures)
            alphas.push_back(picture->alpha);
        return VornTest::g_capturedVertices;
    }

    Vorn::SmartPtr<Vorn::Surface> sheet;
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
};

// The plain list's drawing, one mark at a time: culled by Decal::Bounds, blitted turned by the run.
void DrawSimply(const std::vector<Decal>& marks, Vorn::TransformedRun& run, const int* camera, int width,
                int height) {
    for (const Decal& mark : marks) {
        int64_t box[4];
        if (!mark.Bounds(box) || box[2] < camera[0] || box[0] > int64_t(camera[0]) + width || box[3] < camera[1] ||
            box[1] > int64_t(camera[1]) + height)
            continue;
        Vorn::Surface* picture = mark.picture;
        run.Blit(picture, mark.x - float(camera[0]), mark.y - float(camera[1]), mark.turn,
                 Vector<float>(float(picture->width / 2), float(picture->height / 2)), uint8_t(mark.variant),
                 KrellixAI::ClampToByte(mark.fadeTime * mark.fadeFactor * 255.0f));
    }
}

// Marks of every kind a floor draws, about a view at camera and across its edges.
std::vector<Decal> MarksAround(const std::vector<Vorn::SmartPtr<Vorn::Surface>>& pictures, const int* camera) {
    Vorn::RNG rng(77);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Decal> marks;
    for (int i = 0; i < 600; ++i) {
        Decal mark;
        mark.picture = pictures[rng.GetInt() % pictures.size()];
        // Around the view and across each of its edges, where a mark is drawn or culled by a pixel.
        mark.x = float(camera[0]) - 12.0f + 56.0f * float(rng.GetFloat());
        mark.y = float(camera[1]) - 12.0f + 56.0f * float(rng.GetFloat());
        mark.Turn(7.0f * float(rng.GetFloat()) - 0.5f, 0.4f + 2.0f * float(rng.GetFloat()));
        mark.variant = int(rng.GetInt() % 4u);
        // Opacities from nothing to past full: opaque marks take another set-up.
        mark.fadeTime = 1.5f * float(rng.GetFloat());
        mark.fadeFactor = rng.GetInt() % 5u == 0 ? 1000.0f : 1.0f;
        switch (rng.GetInt() % 12u) {
        case 0:
            mark.turn.m01 = 0.5f;   // sheared: not a turn of an angle and scale
            break;
        case 1:
            mark.Turn(0.3f, nan);
            break;
        case 2:
            mark.x = (rng.GetInt() & 1u) ? nan : -inf;
            break;
        case 3:
            mark.y = 3.0e9f;   // beyond the int range
            break;
        case 4:
            mark.picture = nullptr;
            break;
        case 5:
            mark.x = float(camera[0]) + float(int(rng.GetInt() % 3u) - 1);   // on the left edge exactly
            break;
        default:
            break;
        }
        marks.push_back(mark);
    }
    return marks;
}

// The view the marks were laid about, then moved by a pixel on each axis and further (the marks on its edges now
// drawn, now culled), to the ends of the int range (the mark beyond it in view), and back.
std::vector<std::array<int, 2>> ViewsAbout(const int* camera) {
    return {{camera[0], camera[1]},          {camera[0] + 1, camera[1]},   {camera[0], camera[1] - 1},
            {camera[0] - 9, camera[1] + 20}, {camera[0], 2147483500},      {-2147483640, camera[1]},
            {camera[0], camera[1]}};
}

TEST_F(FadingMarksDraw, DrawsWhatThePlainListDrewMarkByMark) {
    const int camera[2] = {5, -3};
    std::vector<Decal> drawable;
    FadingMarks fading;
    fading.KeepOnGpu(false);
    for (const Decal& mark : MarksAround(pictures, camera)) {
        fading.Add(mark);
        if (mark.picture)
            drawable.push_back(mark);
    }
    const std::vector<std::array<int, 2>> views = ViewsAbout(camera);
    for (const std::array<int, 2>& place : views) {
        const int* view = place.data();
        std::vector<uint8_t> expectedAlphas, alphas;
        const std::vector<uint8_t> expected = Drawn(
            [&](Vorn::TransformedRun& run) { DrawSimply(drawable, run, view, kSize, kSize); }, expectedAlphas);
        if (&place == &views[0]) {
            ASSERT_GT(expected.size(), 100u * 4u * sizeof(Vorn::Vertex)) << "most of the marks are drawn";
        }
        const std::vector<uint8_t> drawn =
            Drawn([&](Vorn::TransformedRun& run) { fading.Draw(run, view, kSize, kSize); }, alphas);
        EXPECT_EQ(drawn.size(), expected.size()) << "view " << view[0] << ", " << view[1];
        EXPECT_TRUE(drawn == expected) << "the same vertices, bit for bit; view " << view[0] << ", " << view[1];
        EXPECT_EQ(alphas, expectedAlphas) << "view " << view[0] << ", " << view[1];
    }
}

// Kept on the GPU, the quick marks' quads are laid once and placed there: the pixels are those of the quads
// written into the batch, bit for bit, and the pictures keep the same opacities, through moves of the view, fades,
// packs of the list and marks laid between frames.
TEST_F(FadingMarksDraw, QuadsKeptOnTheGpuDrawTheSamePixels) {
    const int camera[2] = {5, -3};
    const std::vector<Decal> marks = MarksAround(pictures, camera);
    FadingMarks onGpu, written;
    written.KeepOnGpu(false);
    std::size_t laid = 0;
    auto lay = [&](std::size_t count) {
        for (; count != 0 && laid < marks.size(); --count, ++laid) {
            onGpu.Add(marks[laid]);
            written.Add(marks[laid]);
        }
    };
    lay(400);
    int frame = 0;
    for (const std::array<int, 2>& place : ViewsAbout(camera)) {
        const int* view = place.data();
        std::vector<uint8_t> expectedAlphas, alphas;
        const std::vector<uint8_t> inBatch =
            Drawn([&](Vorn::TransformedRun& run) { written.Draw(run, view, kSize, kSize); }, expectedAlphas);
        const std::vector<uint8_t> expected = Pixels();
        const std::vector<uint8_t> inBatchOnGpu =
            Drawn([&](Vorn::TransformedRun& run) { onGpu.Draw(run, view, kSize, kSize); }, alphas);
        EXPECT_TRUE(Pixels() == expected) << "view " << view[0] << ", " << view[1];
        EXPECT_EQ(alphas, expectedAlphas) << "view " << view[0] << ", " << view[1];
        if (frame == 0) {
            EXPECT_LT(inBatchOnGpu.size(), inBatch.size()) << "only marks drawn by the run went through the batch";
        }
        // A fade at the view just drawn (marks run out and leave, and now and then the list is packed), and
        // marks laid before the next frame.
        const float dt = 0.1f + 0.05f * float(frame++);
        const int fadeView[4] = {view[0], view[1], kSize, kSize};
        onGpu.Fade(dt, FadeView(fadeView));
        written.Fade(dt, FadeView(fadeView));
        ASSERT_EQ(onGpu.Size(), written.Size());
        lay(40);
    }
}

} // namespace
