// The draw list: visibility, order by y then x, the view rectangle in world units, one frame's life.

#include "tests/game/world/WorldTestSupport.h"

#include "game/world/RenderableManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>

using namespace KrellixAI;
using WorldTest::Probe;

namespace {

// Checks the per-frame draw list: renderables are queued with Add, and Render draws the visible
// ones by y, then x, and empties the queue. The small tests use probes that write their names into
// a shared log, so the draw order can be compared as a list of strings. The longer ones queue
// hundreds or thousands of positions and check the order itself, including ties, signed zeros and
// infinities. The list is handed raw pointers, so the tests keep each renderable alive until
// Render has run.
class DrawList : public ::testing::Test {
protected:
    // The scale is static, so the test that sets it to 1.5 must not pass it on.
    void TearDown() override { Renderable::s_gameScale = 1.0f; }

    std::vector<std::string> log;
    RenderableManager list;
    int camera[2] = {0, 0};
};

// One row of the order test: what is queued, and the names in the order they must be drawn.
struct OrderCase {
    const char* what;
    std::vector<std::tuple<const char*, float, float>> appended; // name, x, y in appending order
    std::vector<std::string> drawn;
};

// Each row queues its items in an order different from the drawn one, so drawing in queue order
// would fail. In the signed zero row, -0.0 equals 0.0 as a float, so the tie goes to x and b at 0
// comes before a at 1. A sort on the raw bits would have to fold the two zeros to get this.
TEST_F(DrawList, DrawsByYThenX) {
    const OrderCase cases[] = {
        {"ties on y go by x", {{"right", 50, 100}, {"left", 10, 100}}, {"left", "right"}},
        {"a smaller y first even when appended later", {{"low", 0, 100}, {"high", 0, 99.5f}}, {"high", "low"}},
        {"negative positions", {{"a", 0, 0}, {"b", -5, -1}, {"c", -6, -1}}, {"c", "b", "a"}},
        {"y outranks x", {{"a", -100, 3}, {"b", 100, 2}}, {"b", "a"}},
        {"minus zero ties plus zero, x decides", {{"a", 1, 0.0f}, {"b", 0, -0.0f}}, {"b", "a"}},
    };
    for (const OrderCase& c : cases) {
        // Held by unique_ptr so that the queued addresses stay valid while the vector grows. The
        // probes go at the end of each round, which is fine only because Render has already
        // emptied the shared list.
        std::vector<std::unique_ptr<Probe>> probes;
        log.clear();
        for (const auto& [name, x, y] : c.appended) {
            probes.push_back(std::make_unique<Probe>(name, x, y, &log));
            list.Add(probes.back().get());
        }
        list.Render(nullptr, camera);
        EXPECT_EQ(log, c.drawn) << c.what;
    }
}

TEST_F(DrawList, AnEmptyQueueDrawsNothing) {
    list.Render(nullptr, camera);
    EXPECT_TRUE(log.empty());
}

TEST_F(DrawList, InvisibleOnesAreNotDrawnButStillLeaveTheQueue) {
    Probe shown("shown", 0, 0, &log), hidden("hidden", 0, 1, &log, false);
    list.Add(&shown);
    list.Add(&hidden);
    list.Render(nullptr, camera);
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    // The queue must be empty even though one entry was never drawn, or a hidden object's pointer
    // would stay behind for the next frame.
    EXPECT_EQ(list.GetQueuedCount(), 0u);
}

// Duplicates are not merged: each Add stands for one draw. The second Render finds nothing, so the
// log stays at two entries.
TEST_F(DrawList, TwiceAppendedIsDrawnTwiceAndNothingCarriesOver) {
    Probe p("p", 0, 0, &log);
    list.Add(&p);
    list.Add(&p);
    list.Render(nullptr, camera);
    EXPECT_EQ(log.size(), 2u);
    list.Render(nullptr, camera);
    EXPECT_EQ(log.size(), 2u) << "the queue lives for one frame";
}

// The camera and scale must reach the renderable unchanged, a negative camera value included.
// Turning world positions into screen positions is left to the renderable.
TEST_F(DrawList, RendersWithTheCameraAndTheGameScale) {
    Renderable::s_gameScale = 1.5f;
    Probe p("p", 0, 0, &log);
    int cam[2] = {7, -3};
    list.Add(&p);
    list.Render(nullptr, cam);
    EXPECT_EQ(p.lastCamera[0], 7);
    EXPECT_EQ(p.lastCamera[1], -3);
    EXPECT_EQ(p.lastScale, 1.5f);
}

// Each of the four values is divided by the scale: 100 / 2 = 50 and 1024 / 2 = 512. The odd row
// tells truncation from flooring: -101 / 1.5 is -67.33, which gives -67 and not -68, while 1000 /
// 1.5 = 666.67 gives 666.
TEST(DrawListView, IsTheCameraAndTargetInWorldUnits) {
    int camera[2] = {100, 50};
    EXPECT_EQ(RenderableManager::ViewRect(1024, 600, camera, 2.0f), (Vorn::Rect{50, 25, 512, 300}));
    EXPECT_EQ(RenderableManager::ViewRect(1024, 600, camera, 1.0f), (Vorn::Rect{100, 50, 1024, 600}));
    int odd[2] = {-101, 3};
    EXPECT_EQ(RenderableManager::ViewRect(1000, 601, odd, 1.5f), (Vorn::Rect{-67, 2, 666, 400}))
        << "each value truncated toward zero";
}

// More than the reserved 8,191 visible renderables in one frame: all of them are drawn, in order.
TEST_F(DrawList, AFrameBeyondTheReservationDrawsEverything) {
    const int count = 9000;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < count; ++i) {
        // y falls as i rises, from 9000 for the first to 1 for the last, so the draw order is the
        // exact reverse of the queue order.
        probes.push_back(std::make_unique<Probe>(std::to_string(i), 0.0f, float(count - i), &log));
        list.Add(probes.back().get());
    }
    list.Render(nullptr, camera);
    ASSERT_EQ(log.size(), size_t(count));
    // The last one queued has the smallest y and is drawn first. Together with the size check this
    // would catch a list that drops what exceeds the reservation.
    EXPECT_EQ(log.front(), std::to_string(count - 1));
    EXPECT_EQ(log.back(), "0");
}

} // namespace

namespace {

// Renders into a shared log of positions, to check the order of long lists.
class Spot : public Renderable {
public:
    Spot(float px, float py, std::vector<std::pair<float, float>>* drawn) : log(drawn) {
        x = px;
        y = py;
    }
    // Stores y before x, so that comparing first and then second follows the sort order. The log
    // belongs to the test and must outlive the spot.
    void Render(Vorn::Surface*, const int*, float) override { log->emplace_back(y, x); }
    std::vector<std::pair<float, float>>* log;
};

// Long lists, with negative, fractional, equal and huge positions, come out in float order of (y, x).
TEST(DrawListOrder, LongListsFollowFloatOrder) {
    // A fixed seed gives the same positions on every run, so a failure can be repeated.
    std::mt19937 random(11);
    const float picks[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -1e30f, 1e30f, 3.0e38f, 99.5f, 100.0f, -2.25f};
    for (int count : {300, 5000}) {
        std::vector<std::pair<float, float>> drawn;
        std::vector<std::unique_ptr<Spot>> spots;
        RenderableManager list;
        for (int i = 0; i < count; ++i) {
            // Every third x and every fifth y is one of the picks. The others are quarter steps
            // from -250 to 249.75 for x and half steps from -150 to 149.5 for y. With only 600
            // such y values, 5000 entries must share many rows. The cast to int comes before the
            // subtraction, which would otherwise wrap around on an unsigned number.
            float x = i % 3 ? float(int(random() % 2000) - 1000) * 0.25f : picks[random() % 11];
            float y = i % 5 ? float(int(random() % 600) - 300) * 0.5f : picks[random() % 11];
            spots.push_back(std::make_unique<Spot>(x, y, &drawn));
            list.Add(spots.back().get());
        }
        int camera[2] = {0, 0};
        list.Render(nullptr, camera);
        ASSERT_EQ(drawn.size(), size_t(count));
        // Comparing neighbours is enough, since the order is transitive and no position is NaN.
        // Equal positions pass either way round here.
        for (int i = 1; i < count; ++i) {
            const auto& a = drawn[size_t(i - 1)];
            const auto& b = drawn[size_t(i)];
            ASSERT_FALSE(b.first < a.first || (b.first == a.first && b.second < a.second))
                << count << " entries, at " << i << ": (" << a.first << ", " << a.second << ") before (" << b.first
                << ", " << b.second << ")";
        }
    }
}

} // namespace

namespace {

// Renders its place in the queue into a shared log.
class Numbered : public Renderable {
public:
    // The number is the place in the queue, so the drawn log can be compared directly with a
    // sorted list of indices.
    Numbered(int queued, float px, float py, std::vector<int>* drawn) : number(queued), log(drawn) {
        x = px;
        y = py;
    }
    void Render(Vorn::Surface*, const int*, float) override { log->push_back(number); }
    int number;
    std::vector<int>* log;
};

struct TieShape {
    const char* what;
    int count;
    // Gets the index as well as the generator, so a shape can single out some entries, such as
    // every fiftieth.
    std::function<std::pair<float, float>(int, std::mt19937&)> place; // (x, y) of the i-th queued
};

// Lists long enough for the full sort come out in (y, x) order with equal positions in the order they were queued,
// whatever their shape: spread over a map, a crowd on a few rows (more on one row than a bucket holds), one row
// for all, a few far-off values beside a dense crowd, ±0 and infinities.
TEST(DrawListOrder, EqualPositionsKeepTheOrderTheyWereQueuedIn) {
    const std::vector<TieShape> shapes = {
        {"spread with repeats", 1200,
         [](int, std::mt19937& r) { return std::pair(float(r() % 40) * 8.0f, float(r() % 300) * 12.5f); }},
        {"a crowd on few rows", 900,
         [](int, std::mt19937& r) { return std::pair(float(r() % 7), 1500.0f + float(r() % 3) * 0.25f); }},
        {"one row", 700, [](int, std::mt19937& r) { return std::pair(float(r() % 5), 42.0f); }},
        {"far-off values beside a crowd", 1000,
         [](int i, std::mt19937& r) {
             // Every fiftieth entry, 20 of 1000, lands on one of these, while the rest sit between
             // 2000 and 2031.5. Splitting the range evenly from smallest to largest would put
             // nearly the whole crowd into one part.
             const float far[] = {-1e30f, 1e30f, 0.001f, -0.0f, 0.0f, -7.5f};
             float y = i % 50 == 0 ? far[r() % 6] : 2000.0f + float(r() % 64) * 0.5f;
             return std::pair(float(r() % 3), y);
         }},
        {"infinities", 300,
         [](int, std::mt19937& r) {
             // The order of the two r() calls in one argument list is up to the compiler. That
             // does no harm, because the expected order is worked out from the positions actually
             // queued.
             const float values[] = {-INFINITY, INFINITY, 0.0f, -0.0f, 3.0f};
             return std::pair(values[r() % 5], values[r() % 5]);
         }},
    };
    for (const TieShape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        // Reseeded for each shape, so adding or reordering shapes does not change the positions of
        // the others.
        std::mt19937 random(7);
        std::vector<int> drawn;
        std::vector<std::unique_ptr<Numbered>> queued;
        RenderableManager list;
        for (int i = 0; i < shape.count; ++i) {
            auto [x, y] = shape.place(i, random);
            queued.push_back(std::make_unique<Numbered>(i, x, y, &drawn));
            list.Add(queued.back().get());
        }
        std::vector<int> expected(size_t(shape.count));
        for (int i = 0; i < shape.count; ++i)
            expected[size_t(i)] = i;
        // A stable sort is the reference. If entries 10 and 57 are both at (3, 42), the comparison
        // is false both ways and 10 stays ahead of 57. Being a float comparison it also ties -0.0
        // with 0.0, and it needs positions without NaN.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const Numbered& p = *queued[size_t(a)];
            const Numbered& q = *queued[size_t(b)];
            return p.y < q.y || (p.y == q.y && p.x < q.x);
        });
        int camera[2] = {0, 0};
        list.Render(nullptr, camera);
        EXPECT_EQ(drawn, expected);
    }
}

} // namespace
