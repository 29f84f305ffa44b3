// The packed copy's near scan against the plain loop over the same entries: the same entries, in the same order,
// with the same distances bit for bit, whatever the length of the run, with dropped copies, ties and a limit that
// shrinks as a nearest search goes.
#include "game/entity/PackedNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

using KrellixAI::ForEachPackedNear;
using KrellixAI::SegmentTable;

namespace {

struct Met {
    std::size_t index;
    float s;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The loop the scan stands for: each entry's squared distance, met while below the limit.
template <class Near>
void PlainLoop(const std::vector<SegmentTable::Packed>& entries, float x, float y, const float& limit, Near&& near) {
    for (const SegmentTable::Packed& e : entries) {
        const float dx = e.x - x, dy = e.y - y;
        const float s = dx * dx + dy * dy;
        if (s < limit)
            near(e, s);
    }
}

} // namespace

TEST(PackedNear, MeetsWhatThePlainLoopMeetsInItsOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Ties (the same spot twice, mirrored spots), a dropped copy (NaN), far and huge places, the limit's edge.
    const float places[][2] = {{10, 10}, {10, 10},  {-10, -10}, {nan, nan},  {3, 4},   {5, 0},     {0, 5},
                               {1e20f, 0}, {-inf, 0}, {0.1f, 0.2f}, {7, 7},  {4, 3},   {-5, 0},    {nan, nan},
                               {0, -5}, {100, 100}, {2.5f, 2.5f}, {-3, -4}, {1e-20f, 0}, {6, 8},   {10, 10}};
    std::vector<SegmentTable::Packed> all;
    for (const auto& p : places)
        all.push_back(SegmentTable::Packed{p[0], p[1], nullptr});
    const float points[][2] = {{0, 0}, {10, 10}, {0.5f, -0.25f}};
    const float limits[] = {25.0f, 25.000002f, 0.0f, 1e30f, inf, nan};
    // Every run length from empty to whole, so that the groups of four and the rest both end at every place.
    for (std::size_t n = 0; n <= all.size(); ++n) {
        const std::vector<SegmentTable::Packed> entries(all.begin(), all.begin() + std::ptrdiff_t(n));
        for (const auto& p : points) {
            for (float start : limits) {
                for (bool shrinking : {false, true}) {
                    std::vector<Met> plain, scanned;
                    float limit = start;
                    PlainLoop(entries, p[0], p[1], limit, [&](const SegmentTable::Packed& e, float s) {
                        plain.push_back({std::size_t(&e - entries.data()), s});
                        if (shrinking)
                            limit = s;   // a nearest search keeps only what is nearer still
                    });
                    limit = start;
                    ForEachPackedNear(entries.data(), entries.data() + entries.size(), p[0], p[1], limit,
                                      [&](const SegmentTable::Packed& e, float s) {
                                          scanned.push_back({std::size_t(&e - entries.data()), s});
                                          if (shrinking)
                                              limit = s;
                                      });
                    ASSERT_EQ(scanned.size(), plain.size()) << "n " << n << " limit " << start;
                    for (std::size_t i = 0; i < plain.size(); ++i) {
                        EXPECT_EQ(scanned[i].index, plain[i].index) << "n " << n << " limit " << start;
                        EXPECT_TRUE(SameBits(scanned[i].s, plain[i].s)) << "n " << n << " limit " << start;
                    }
                }
            }
        }
    }
}

TEST(PackedNear, ALimitThatGrowsLetsInTheRestOfAGroup) {
    // A caller may raise the limit in a call: the entries after it in the same group of four are then met as
    // the plain loop meets them, though the group was first looked at under the lower limit.
    std::vector<SegmentTable::Packed> entries = {{1, 0, nullptr}, {3, 0, nullptr}, {4, 0, nullptr}, {9, 0, nullptr},
                                                 {2, 0, nullptr}};
    std::vector<std::size_t> met;
    float limit = 2.0f;
    ForEachPackedNear(entries.data(), entries.data() + entries.size(), 0, 0, limit,
                      [&](const SegmentTable::Packed& e, float) {
                          met.push_back(std::size_t(&e - entries.data()));
                          limit = 100.0f;
                      });
    EXPECT_EQ(met, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}
