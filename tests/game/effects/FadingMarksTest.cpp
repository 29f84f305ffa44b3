// The fading marks against a plain list faded the simple way: over many frames of marks laid, running out and
// leaving the view (from the front, from the middle, all at once, none), the same marks stay in the same order
// with the same time left, each mark's time taken down once a frame, and a mark that goes lets its picture go.

#include "engine/base/RNG.h"
#include "engine/graphics/surface/Surface.h"
#include "game/effects/FadeView.h"
#include "game/effects/FadingMarks.h"

#include <gtest/gtest.h>

#include <cstddef>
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
        EXPECT_EQ(marks.Front().x, expected.front().x) << "frame " << frame;
        EXPECT_EQ(marks.Back().x, expected.back().x) << "frame " << frame;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Decal& mark = shown[i];
        ASSERT_EQ(mark.x, expected[i].x) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.y, expected[i].y) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.fadeTime, expected[i].fadeTime) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.fadeFactor, expected[i].fadeFactor) << "frame " << frame << ", mark " << i;
        ASSERT_EQ(mark.picture.Get(), expected[i].picture.Get()) << "frame " << frame << ", mark " << i;
    }
}

TEST(FadingMarks, FadeLikeAPlainListFrameAfterFrame) {
    Vorn::RNG rng(1234);
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.push_back(new Vorn::Surface());
    FadingMarks marks;
    std::vector<Decal> expected;
    const int view[4] = {0, 0, 100, 100};
    const int frames = 400;
    for (int frame = 0; frame < frames; ++frame) {
        // Some frames lay many marks, most a few, the last ones none, so the list also empties.
        const int laid = frame >= frames - 40 ? 0 : frame % 50 == 0 ? 300 : int(rng.GetInt() % 8u);
        for (int i = 0; i < laid; ++i) {
            Decal mark;
            mark.picture = pictures[rng.GetInt() % 3u];
            // Now and then a mark outside the view, which goes at the next fade; times of a frame or two to a
            // second, so that marks run out behind marks that stay.
            mark.x = rng.GetInt() % 10u == 0 ? 150.0f : 100.0f * float(rng.GetFloat());
            mark.y = 100.0f * float(rng.GetFloat());
            const bool brief = rng.GetInt() % 4u == 0;
            mark.fadeTime = brief ? 0.02f + 0.03f * float(rng.GetFloat()) : 0.01f + float(rng.GetFloat());
            mark.fadeFactor = 1.0f / mark.fadeTime;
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

} // namespace
