// The decal ring's slots point at their pictures without references of their own: the ring holds one reference on
// each picture its slots show (HeldPictures). Checked against a plain recount after every step: a picture's count
// is its owner's one, one more while a slot of the ring shows it, and one for each look of the fading list that
// shows it, through the ring's wrap-around, pictures shared by many slots and more distinct pictures than the ring
// has slots. Pictures let go by their owners while the ring shows them stay readable until the ring lets them go.

#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/effects/DecalRing.h"
#include "game/effects/FadeView.h"
#include "game/effects/HeldPictures.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <vector>

using KrellixAI::Decal;
using KrellixAI::DecalRing;
using KrellixAI::HeldPictures;

namespace {

std::vector<Vorn::SmartPtr<Vorn::Surface>> MakePictures(int count) {
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
    for (int i = 0; i < count; ++i)
        pictures.push_back(new Vorn::Surface(2 + i % 7, 3 + i % 5, Vorn::PF_RGBA8888));
    return pictures;
}

// What the ring and its fading list should hold on picture, counted the plain way.
int HeldByRing(DecalRing& ring, const Vorn::Surface* picture) {
    int held = 0;
    for (const Decal& slot : ring.GetSlots()) {
        if (slot.picture == picture) {
            held = 1;
            break;
        }
    }
    std::set<int> looks;   // the fading list keeps one reference for each mirror a picture is shown with
    ring.GetFading().ForEach([&](const Decal& mark) {
        if (mark.picture == picture)
            looks.insert(mark.variant);
    });
    return held + int(looks.size());
}

TEST(HeldPictures, HoldsOneReferenceForEachPictureInUseThroughGrowthAndRemovals) {
    // More pictures than the table's first room, held and let go in random order so that runs of the open table
    // are closed up from their middles; the plain count says what each picture's reference count must be.
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures = MakePictures(90);
    for (std::size_t room : {std::size_t(1), std::size_t(4), std::size_t(256)}) {
        SCOPED_TRACE(room);
        Vorn::RNG rng(unsigned(room) + 5u);
        std::map<Vorn::Surface*, int> users;
        {
            HeldPictures held(room);
            for (int step = 0; step < 6000; ++step) {
                Vorn::Surface* picture = pictures[rng.GetInt() % pictures.size()].Get();
                // Held more often than let go early on, then the other way round: the table fills and empties.
                const bool hold = users[picture] == 0 || (rng.GetInt() % 100u) < (step < 3000 ? 60u : 35u);
                if (hold) {
                    held.Hold(picture);
                    ++users[picture];
                } else {
                    held.Release(picture);
                    --users[picture];
                }
                if (step % 97 == 0 || step > 5900) {
                    for (const Vorn::SmartPtr<Vorn::Surface>& each : pictures)
                        ASSERT_EQ(each->GetRefCount(), 1 + (users[each.Get()] > 0 ? 1 : 0)) << "step " << step;
                }
            }
        }
        for (const Vorn::SmartPtr<Vorn::Surface>& each : pictures)
            EXPECT_EQ(each->GetRefCount(), 1) << "the table let every picture go with itself";
    }
}

TEST(DecalRing, KeepsEachPictureWhileASlotShowsItAndLetsItGoAfter) {
    struct Case {
        const char* name;
        int pictures;   // laid at random from this many
        int marks;
    };
    const Case cases[] = {
        {"one picture in every slot, round twice", 1, 2 * DecalRing::kSlots + 3},
        {"a splat table's few, round several times", 6, 5 * DecalRing::kSlots},
        {"more pictures than slots", 3 * DecalRing::kSlots, 4 * DecalRing::kSlots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures = MakePictures(c.pictures);
        Vorn::RNG rng(11);
        {
            DecalRing ring;
            const int view[4] = {0, 0, 60, 60};
            for (int i = 0; i < c.marks; ++i) {
                Decal& slot = ring.Lay(pictures[rng.GetInt() % pictures.size()].Get());
                slot.x = 80.0f * float(rng.GetFloat());   // some outside the view, which the fade then drops
                slot.y = 50.0f * float(rng.GetFloat());
                slot.variant = int(rng.GetInt() % 3u);
                ring.Advance();
                if (i % 40 == 39)
                    ring.GetFading().Fade(0.3f, KrellixAI::FadeView(view));
                if (i % 13 == 0 || i + 1 == c.marks) {
                    for (const Vorn::SmartPtr<Vorn::Surface>& picture : pictures)
                        ASSERT_EQ(picture->GetRefCount(), 1 + HeldByRing(ring, picture.Get())) << "mark " << i;
                }
            }
        }
        for (const Vorn::SmartPtr<Vorn::Surface>& picture : pictures)
            EXPECT_EQ(picture->GetRefCount(), 1) << "the ring let every picture go with itself";
    }
}

TEST(DecalRing, PicturesLetGoByTheirOwnersLiveOnWhileTheRingShowsThem) {
    // As when the level's picture tables are loaded again while old marks still lie on the floor: each picture's
    // only other owner lets it go right after it is laid, and the ring must keep it whole (the sanitizer sees
    // any read of a freed one) until its last slot shows another.
    DecalRing ring;
    std::vector<std::pair<int, int>> sizes(DecalRing::kSlots);   // of what each slot should show
    for (int i = 0; i < 3 * DecalRing::kSlots + 17; ++i) {
        const int width = 1 + i % 9, height = 1 + i % 4;
        {
            Vorn::SmartPtr<Vorn::Surface> owner = new Vorn::Surface(width, height, Vorn::PF_RGBA8888);
            // Every third picture is laid twice running, so that one reference serves two slots.
            for (int twice = 0; twice < (i % 3 == 0 ? 2 : 1); ++twice) {
                sizes[std::size_t(ring.GetCursor())] = {width, height};
                Decal& slot = ring.Lay(owner.Get());
                slot.x = float(i);
                ring.Advance();
            }
        }
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const Vorn::Surface* shown = ring.GetSlots()[s].picture;
            if (!shown)
                continue;
            ASSERT_EQ(shown->width, sizes[s].first) << "mark " << i << ", slot " << s;
            ASSERT_EQ(shown->height, sizes[s].second) << "mark " << i << ", slot " << s;
        }
    }
}

} // namespace
