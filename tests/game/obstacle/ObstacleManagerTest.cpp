/*
 * Exercises the obstacle manager from both sides: through Lua scripts that add and walk obstacles,
 * and through its C++ calls for circle queries and ray traces. The fixture gives each test a new
 * script state and a manager made on it, and Run carries a script's answer back as text. The first
 * geometry tests use shapes whose answers can be worked out by hand, and a later one compares
 * random layouts with a plain test of every shape. The last two grow a quadtree from the same
 * obstacles beside the manager and demand equal answers in equal order, so a change to the scan or
 * to the insertion order shows up there.
 */
#include "game/obstacle/ObstacleManager.h"

#include "engine/base/SmartPtr.h"
#include "game/scene/collisions/OBB2.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace KrellixAI;

using Vorn::Lua;
using Vorn::SmartPtr;

namespace {

class Obstacles : public ::testing::Test {
protected:
    void SetUp() override {
        lua = new Lua();
        // The scripts below lean on these three libraries: tostring from base, format and match
        // from string, concat from table.
        lua->OpenLibs(Lua::kLibBase);
        lua->OpenLibs(Lua::kLibString);
        lua->OpenLibs(Lua::kLibTable);
        manager = new ObstacleManager(lua);
    }

    // Runs a script that stores its answer in the global "result"; returns it as text ("<error> ..." on failure).
    std::string Run(const std::string& code) {
        // Loading and running are one condition: a syntax error or a runtime error leaves its
        // message on top of the stack, and the single pop removes it. On success the chunk returns
        // nothing, so the stack ends as it began either way.
        lua_State* L = lua->state;
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
            std::string error = std::string("<error> ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        lua_getglobal(L, "result");
        // lua_tostring gives null for anything but a string or a number, booleans included, which
        // is why the scripts wrap such answers in tostring. The text is copied before the pop,
        // since Lua may free the string once it is off the stack.
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "<nil>";
        lua_pop(L, 1);
        return result;
    }

    // Members are destroyed in reverse order, so the manager's reference is dropped before the one
    // to the Lua state it was made with.
    SmartPtr<Lua> lua;
    SmartPtr<ObstacleManager> manager;
};

} // namespace

TEST_F(Obstacles, ScriptsAddAndReadObstacles) {
    EXPECT_EQ(Run("local c = ObstacleManager:Add(ObstacleType.Circle, 10, 20, 5, true)\n"
                  "local x, y = c:GetPos()\n"
                  "result = string.format('%g %g %g %g', x, y, c:GetRadius(), c:GetType())"),
              "10 20 5 0");
    // The edge (3, 4) has length 5. Turned a quarter to (-4, 3) and stretched from 5 to the width
    // 10, it gives the perpendicular (-8, 6).
    EXPECT_EQ(Run("local r = ObstacleManager:Add(ObstacleType.Rectangle, 1, 2, 3, 4, 10)\n"
                  "local x, y = r:GetPos()\n"
                  "local ex, ey, len = r:GetEdge()\n"
                  "local px, py, w = r:GetPerpendicular()\n"
                  "result = string.format('%g %g|%g %g %g|%g %g %g|%d', x, y, ex, ey, len, px, py, w, r:GetType())"),
              "1 2|3 4 5|-8 6 10|1");
    EXPECT_EQ(Run("result = ObstacleManager:Add(2, 0, 0, 1, 0, 1):GetType()"), "1");   // any other kind: a rectangle
    // The radius is missing, so Add raises a Lua error. The message starts with the script itself
    // because luaL_loadstring uses the code as the chunk's name.
    EXPECT_EQ(Run("result = ObstacleManager:Add(0, 1, 2)"),
              "<error> [string \"result = ObstacleManager:Add(0, 1, 2)\"]:1: bad argument #3 to 'Add' (number expected, got no value)");
    const Obstacle* first = nullptr;
    // Keeps the first obstacle visited, which is the circle added with true as its last argument;
    // this is how the script's flag is seen to reach IsGround.
    manager->GetObstacles().ForEach([&](const Obstacle* o) { if (!first) first = o; });
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsGround());
    EXPECT_EQ(Run("result = tostring(tostring(ObstacleManager):match('^ObstacleManager %(0x%x+%)$') ~= nil)"), "true");
}

TEST_F(Obstacles, IteratorWalksInOrderAndStopsForGood) {
    // The doubled parentheses cut GetNext's results to exactly one value. Without them a call that
    // returned nothing would make tostring raise an error instead of printing nil.
    EXPECT_EQ(Run("local it = ObstacleManager:GetIterator()\n"
                  "result = tostring((it:GetNext())) .. ' ' .. tostring((it:GetNext()))"),
              "nil nil");
    manager->AddCircle(0, 0, 1, false);
    manager->AddRectangle(5, 5, Vector<float>(1, 0), 1, false);
    // The loop has already used up the iterator when the last GetNext runs, so the trailing nil
    // shows that it stays at its end rather than starting over.
    EXPECT_EQ(Run("local it = ObstacleManager:GetIterator()\n"
                  "local names = {}\n"
                  "while true do local o = it:GetNext(); if not o then break end\n"
                  "  names[#names + 1] = tostring(o):match('^%a+') end\n"
                  "result = table.concat(names, ',') .. ' ' .. tostring((it:GetNext()))"),
              "ObstacleCircle,ObstacleRectangle nil");
}

TEST_F(Obstacles, IteratorOutlivingTheManagerEnds) {
    manager->AddCircle(0, 0, 1, false);
    // The iterator is kept in a global so that it lives on in the Lua state between the two
    // scripts. This script sets no result, so Run's return value is ignored.
    Run("kept = ObstacleManager:GetIterator()");
    manager = nullptr;
    EXPECT_EQ(Run("result = tostring((kept:GetNext()))"), "nil");
}

TEST_F(Obstacles, RectangleSpansFromItsStartCorner) {
    // The perpendicular of (100, 0) at width 20 is (0, 20), so the box covers y from 0 to 20: 19
    // is inside and -1 is outside. The position is the start corner, not the centre.
    Obstacle* rect = manager->AddRectangle(0, 0, Vector<float>(100, 0), 20, false);
    EXPECT_EQ(rect->GetPosition(), Vector<float>(0, 0));
    EXPECT_TRUE(rect->GetShape()->ContainsPoint(Vector<float>(50, 19)));
    EXPECT_FALSE(rect->GetShape()->ContainsPoint(Vector<float>(50, -1)));
    // An edge of length zero has no direction to normalise. The box must then collapse onto its
    // start point with no rotation and a zero perpendicular, not fill up with NaN; the width
    // survives as the half size 2.
    Obstacle* flat = manager->AddRectangle(7, 8, Vector<float>(0, 0), 4, false);
    auto* box = static_cast<const Scene::OBB2*>(flat->GetShape());
    EXPECT_EQ(box->centre, Vector<float>(7, 8));
    EXPECT_EQ(box->baseHalfSize, Vector<float>(0, 2));
    EXPECT_EQ(box->rotation, 0.0f);
    EXPECT_EQ(static_cast<ObstacleRectangle*>(flat)->GetPerpendicularVector(), Vector<float>(0, 0));
}

TEST_F(Obstacles, QueriesFindWhatTheyTouch) {
    ObstacleCircle* circle = manager->AddCircle(0, 0, 10, false);
    // The edge runs up the y axis, so its perpendicular is (-20, 0) and the wall lies to the left
    // of its start, from x = 80 to x = 100.
    Obstacle* wall = manager->AddRectangle(100, -50, Vector<float>(0, 100), 20, true);
    // The probe reaches back to x = 9, inside the circle's rim at 10. The next one spans 40 to 60
    // and falls between both shapes.
    auto near = manager->QueryCircle(Vector<float>(15, 0), 6);
    ASSERT_EQ(near->results.size(), 1u);
    EXPECT_EQ(Obstacle::FromCollision(near->results[0]), circle);
    EXPECT_TRUE(manager->QueryCircle(Vector<float>(50, 0), 10)->results.empty());

    auto trace = manager->RayTrace(Vector<float>(-50, 0), Vector<float>(1, 0), 200, true);
    ASSERT_EQ(trace->hits.size(), 2u);
    ASSERT_EQ(trace->records.size(), 2u);
    // Hits and records run in parallel, and the expected entry point is picked by the obstacle, so
    // this check does not depend on the order of the hits.
    for (std::size_t i = 0; i < trace->hits.size(); ++i) {
        Obstacle* hit = Obstacle::FromCollision(trace->hits[i]);
        float entry = trace->records[i].records[0].point.x;
        EXPECT_NEAR(entry, hit == circle ? -10 : 80, 1e-3) << "the box's wall starts at x = 80";
        EXPECT_TRUE(hit == circle || hit == wall);
    }
    // Thirty units from -50 end at x = -20, short of the circle's rim at -10. With no hits there
    // must be no records either.
    auto shortTrace = manager->RayTrace(Vector<float>(-50, 0), Vector<float>(1, 0), 30, true);
    EXPECT_TRUE(shortTrace->hits.empty());
    EXPECT_TRUE(shortTrace->records.empty());
}

TEST_F(Obstacles, NestedQueriesKeepTheOuterResults) {
    for (int i = 0; i < 10; ++i)
        manager->AddCircle(static_cast<float>(i * 30), 0, 5, false);
    // The circles stand 30 apart, so a reach of 100 plus their radius 5 takes in those at 0, 30,
    // 60 and 90, while the one at 120 begins at 115. The result is held through the whole test, so
    // its record must not be handed to the queries made inside the loop.
    auto outer = manager->QueryCircle(Vector<float>(0, 0), 100);
    std::size_t outerCount = outer->results.size();
    ASSERT_EQ(outerCount, 4u);
    // A copy of the list, not a reference, so that a later query writing into the held record
    // would show as a difference.
    auto before = outer->results;
    for (auto* result : outer->results) {
        // A query per result, as a steering pass does; the outer list must stay as it was.
        Vector<float> at = Obstacle::FromCollision(result)->GetPosition();
        // Radius 1 at a circle's own centre can touch that circle alone, as the neighbours' rims
        // are 25 away. The trace starts inside the same circle and so has at least that hit.
        auto inner = manager->QueryCircle(at, 1);
        EXPECT_EQ(inner->results.size(), 1u);
        auto innerTrace = manager->RayTrace(at, Vector<float>(1, 0), 1000, false);
        EXPECT_GE(innerTrace->hits.size(), 1u);
    }
    EXPECT_EQ(outer->results, before);
    // Dropped leases are reused: a steady loop of queries makes no new records.
    for (int i = 0; i < 100; ++i)
        manager->QueryCircle(Vector<float>(0, 0), 50);
    EXPECT_EQ(outer->results, before);
}

TEST_F(Obstacles, QueryCircleRadiusResetsOnlyWhenItChanges) {
    manager->AddCircle(0, 0, 1, false);
    const Scene::Circle* circle;
    {
        // The braces end this query's hold on its record, which lets the next query take the same
        // one. Equal addresses below prove the reuse, without which the scale check would say
        // nothing.
        auto query = manager->QueryCircle(Vector<float>(0, 0), 5);
        circle = &query->circle;
        const_cast<Scene::Circle*>(circle)->scale = 3;   // as if someone had scaled it
    }
    {
        auto same = manager->QueryCircle(Vector<float>(2, 2), 5);
        EXPECT_EQ(&same->circle, circle);
        // With the radius still 5, the query moves the centre and leaves the altered scale alone.
        // The radius 6 further down makes the circle start afresh at scale 1.
        EXPECT_EQ(same->circle.scale, 3.0f);
        EXPECT_EQ(same->circle.centre, Vector<float>(2, 2));
    }
    auto other = manager->QueryCircle(Vector<float>(2, 2), 6);
    EXPECT_EQ(other->circle.scale, 1.0f);
    EXPECT_EQ(other->circle.radius, 6.0f);
}

TEST_F(Obstacles, QueriesAgreeWithBruteForce) {
    std::vector<Obstacle*> all;
    unsigned seed = 7;
    // A fixed seed and wrapping unsigned arithmetic give values from 0 to 999.9. The compiler may
    // evaluate the arguments of one call in either order, so layouts can differ between builds,
    // but the expected lists come from the same obstacles and still apply.
    auto next = [&]() { seed = seed * 1103515245u + 12345u; return static_cast<float>((seed >> 8) % 10000) / 10.0f; };
    for (int i = 0; i < 300; ++i) {
        // Odd turns add circles of radius 1 to about 21; even turns add rectangles whose edges run
        // up to 25 either way along both axes, so many of them are rotated.
        if (i % 2)
            all.push_back(manager->AddCircle(next(), next(), 1 + next() / 50, i % 3 == 0));
        else
            all.push_back(manager->AddRectangle(next(), next(), Vector<float>(next() / 20 - 25, next() / 20 - 25), 1 + next() / 50, false));
    }
    for (int q = 0; q < 300; ++q) {
        Vector<float> point(next(), next());
        float radius = 1 + next() / 20;
        auto query = manager->QueryCircle(point, radius);
        Scene::Circle probe(point, radius);
        std::vector<Obstacle*> found, expected;
        for (auto* r : query->results)
            found.push_back(Obstacle::FromCollision(r));
        for (Obstacle* o : all) {
            if (probe.Intersects(*o->GetShape()))
                expected.push_back(o);
        }
        // Both lists are sorted by address because this test compares which obstacles are found,
        // not their order.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);

        float angle = next();
        Vector<float> direction(std::cos(angle), std::sin(angle));
        auto trace = manager->RayTrace(point, direction, next(), false);
        // The segment is taken from the trace itself, so the plain test uses exactly the numbers
        // the manager traced with and no rounding difference can creep in.
        Scene::Segment2 segment = trace->segment;
        found.clear();
        expected.clear();
        for (auto* h : trace->hits)
            found.push_back(Obstacle::FromCollision(h));
        for (Obstacle* o : all) {
            if (segment.Intersect(*o->GetShape(), nullptr))
                expected.push_back(o);
        }
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

// A script's wild numbers: a shape or place that is not finite is refused with a console line (nil to the
// script); one that is finite but far off is kept, found where it lies, and leaves the tree's bounds as the
// level's own obstacles made them, so the level's traces and circle queries work as before.
TEST_F(Obstacles, NumbersThatAreNotFiniteOrFarOffLeaveTheTreeAsItWas) {
    manager->AddCircle(100, 100, 20, false);
    manager->AddRectangle(300, 100, Vector<float>(0, 100), 20, false);
    // Copies of the bounds taken while the tree holds just the level's two obstacles, to compare
    // with after the wild ones are added.
    const Vector<float> min = manager->GetTree().bounds.min, max = manager->GetTree().bounds.max;
    struct Case {
        const char* add;
        bool added;
    } cases[] = {
        {"ObstacleManager:Add(0, 0/0, 100, 5)", false},
        {"ObstacleManager:Add(0, 100, -1/0, 5)", false},
        {"ObstacleManager:Add(0, 100, 100, 0/0)", false},
        {"ObstacleManager:Add(1, 100, 100, 3e38, 3e38, 5)", false},   // the edge's length overflows
        {"ObstacleManager:Add(1, 100, 100, 10, 0, 1/0)", false},
        {"ObstacleManager:Add(0, 3.4028234e38, 100, 5)", true},
        {"ObstacleManager:Add(0, -3.4028234e38, -3.4028234e38, 5)", true},
        {"ObstacleManager:Add(0, 4.29e9, 0, 5)", true},
        {"ObstacleManager:Add(1e300, 150, 150, 1, 0, 2)", true},    // any kind but 0: a rectangle
        {"ObstacleManager:Add(-1e300, 150, 150, 1, 0, 2)", true},
        {"ObstacleManager:Add(0/0, 150, 150, 1, 0, 2)", true},     // no kind at all: not 0 either
    };
    {
        VornTest::ConsoleCapture console;
        for (const Case& c : cases) {
            console.lines.clear();
            EXPECT_EQ(Run(std::string("result = tostring(") + c.add + " ~= nil)"), c.added ? "true" : "false")
                << c.add;
            // A refusal must write exactly one line and an accepted obstacle none. The capture is
            // emptied before each case so that lines don't add up.
            EXPECT_EQ(console.lines.size(), c.added ? 0u : 1u) << c.add << "\n" << console.All();
        }
    }
    EXPECT_EQ(manager->GetTree().bounds.min, min);
    EXPECT_EQ(manager->GetTree().bounds.max, max);

    // At y = 110 the ray crosses the circle (y 80 to 120) and the rectangle (x 280 to 300, y 100
    // to 200). The small rectangles accepted above start at y = 150 and stay out of its way.
    ObstacleManager::TraceResult trace = manager->RayTrace(Vector<float>(0, 110), Vector<float>(1, 0), 400, true);
    EXPECT_EQ(trace->hits.size(), 2u) << "the circle and the rectangle";
    EXPECT_EQ(manager->QueryCircle(Vector<float>(100, 100), 1)->results.size(), 1u);
    ObstacleManager::CircleResult far = manager->QueryCircle(Vector<float>(4.29e9f, 0), 10);
    ASSERT_EQ(far->results.size(), 1u);
    EXPECT_EQ(Obstacle::FromCollision(far->results[0])->GetPosition(), Vector<float>(4.29e9f, 0));
}

// A small map is scanned whole by the manager instead of walked in the tree. The scan must report what the tree
// reports and in the tree's order, records included, above all where the answer hangs on a boundary.
TEST_F(Obstacles, SmallMapScanAnswersAsTheTreeInItsOrder) {
    // Overlapping shapes at several depths of the tree (one spans the centre lines, so it sits in the root's
    // list), and one beyond the tree's reach.
    manager->AddCircle(100, 100, 20, false);
    manager->AddCircle(140, 100, 20, false);   // touches the first at exactly the sum of the radii
    manager->AddRectangle(0, 0, Vector<float>(400, 0), 400, true);
    manager->AddRectangle(200, 60, Vector<float>(0, 80), 20, false);
    manager->AddRectangle(300, 300, Vector<float>(30, 30), 10, false);
    manager->AddCircle(300, 120, 15, false);
    manager->AddCircle(4.29e9f, 0, 5, false);
    for (int i = 0; i < 8; ++i)
        manager->AddCircle(20.0f + 45.0f * float(i), 380, 12, false);

    // The reference tree gets the manager's reach and its obstacles in the manager's own order, as
    // the order of the answers depends on both. An Entry is made for Insert just when InsertRoot
    // declines the obstacle.
    Scene::QuadTreeNode tree(1, ObstacleManager::kReach);
    manager->GetObstacles().ForEach([&](Obstacle* o) {
        if (!tree.InsertRoot(o))
            tree.Insert(new Scene::QuadTreeNode::Entry{o, nullptr});
    });

    struct Circle {
        const char* what;
        Vector<float> at;
        float radius;
    } circles[] = {
        {"inside one, over the large box", {100, 100}, 1},
        {"touching a circle at exactly the sum of the radii", {100, 130}, 10},
        {"touching the rectangle's edge at exactly its radius", {220, 100}, 0.5f},
        {"over many", {200, 200}, 190},
        {"radius zero on a circle's rim", {120, 100}, 0},
        {"off every shape", {-100, -100}, 10},
        {"the far one", {4.29e9f, 0}, 10},
        {"not a number", {std::nanf(""), 0}, 10},
    };
    struct Ray {
        const char* what;
        Vector<float> from, direction;
        float length;
    } rays[] = {
        {"through many", {-50, 100}, {1, 0}, 500},
        {"grazing a circle's top", {60, 80}, {1, 0}, 100},
        {"grazing along a rectangle's side", {210, 0}, {0, 1}, 200},
        {"starting inside a circle, ending inside", {100, 100}, {1, 0}, 5},
        {"starting inside a circle, leaving", {100, 100}, {0, 1}, 100},
        {"ending exactly on a circle's rim", {60, 100}, {1, 0}, 20},
        {"length zero inside the box", {50, 50}, {1, 0}, 0},
        {"length zero on nothing", {-10, -10}, {0, 1}, 0},
        {"diagonal across the row", {0, 300}, {0.70710678f, 0.70710678f}, 150},
        {"to the far one", {4.29e9f - 100, 0}, {1, 0}, 200},
        {"not a number", {std::nanf(""), 0}, {1, 0}, 100},
    };
    // Guards the point of the test: with more obstacles than the limit the manager would not scan,
    // and the tree would be compared with a tree.
    ASSERT_LE(manager->GetObstacles().Size(), ObstacleManager::kScanLimit);
    for (const Circle& c : circles) {
        Scene::ObjectCollisionQuery expected;
        const Scene::Circle probe(c.at, c.radius);
        expected.area = &probe;
        Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &expected);
        // The lists are compared unsorted, so a right set in the wrong order fails as well.
        EXPECT_EQ(manager->QueryCircle(c.at, c.radius)->results, expected.results) << c.what;
    }
    for (const Ray& r : rays) {
        // Asking for records must not change which obstacles are hit, so every ray runs both ways.
        for (bool records : {false, true}) {
            Scene::ObjectRayTraceQuery expected;
            const Scene::Segment2 line(r.from, r.direction, r.length);
            expected.ray = &line;
            expected.wantRecords = records;
            Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::RayTraceCallback, &expected);
            auto trace = manager->RayTrace(r.from, r.direction, r.length, records);
            EXPECT_EQ(trace->hits, expected.hits) << r.what;
            ASSERT_EQ(trace->records.size(), expected.records.size()) << r.what;
            for (std::size_t i = 0; i < expected.records.size(); ++i) {
                ASSERT_EQ(trace->records[i].records.size(), expected.records[i].records.size()) << r.what;
                for (std::size_t k = 0; k < expected.records[i].records.size(); ++k) {
                    // Bit for bit, so that a NaN point matches a NaN point.
                    const Vector<float> a = trace->records[i].records[k].point, b = expected.records[i].records[k].point;
                    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << r.what;
                }
            }
        }
    }
    // Rules out a table that agrees because nothing is found. This circle touches 11 of the 15
    // obstacles: five of the row at y = 380 and all the others but the far one.
    EXPECT_GT(manager->QueryCircle(Vector<float>(200, 200), 190)->results.size(), 8u) << "the table reaches far";
}

// Obstacles added between queries, past the scan's limit: every answer stays the tree's, in its order.
TEST_F(Obstacles, AnswersFollowEachAddedObstacleAcrossTheScanLimit) {
    Scene::QuadTreeNode tree(1, ObstacleManager::kReach);
    unsigned seed = 11;
    auto next = [&]() { seed = seed * 1103515245u + 12345u; return static_cast<float>((seed >> 8) % 10000) / 20.0f; };
    // The last four rounds hold more obstacles than the scan's limit, so the manager is compared
    // both below and above it, with the tree growing by the same obstacle each round.
    for (std::size_t n = 0; n < ObstacleManager::kScanLimit + 4; ++n) {
        // The cast gives both branches of the conditional a common type, as the two calls return
        // pointers to different classes.
        Obstacle* added = n % 2 ? static_cast<Obstacle*>(manager->AddCircle(next(), next(), 5 + next() / 10, false))
                                : manager->AddRectangle(next(), next(), Vector<float>(next() / 10, 10), 20, false);
        if (!tree.InsertRoot(added))
            tree.Insert(new Scene::QuadTreeNode::Entry{added, nullptr});
        for (int q = 0; q < 4; ++q) {
            const Scene::Circle probe(Vector<float>(next(), next()), 10 + next() / 5);
            Scene::ObjectCollisionQuery expected;
            expected.area = &probe;
            Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &expected);
            EXPECT_EQ(manager->QueryCircle(probe.centre, probe.radius)->results, expected.results) << n;
            const float angle = next();
            const Scene::Segment2 line(probe.centre, Vector<float>(std::cos(angle), std::sin(angle)), next());
            Scene::ObjectRayTraceQuery traced;
            traced.ray = &line;
            Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::RayTraceCallback, &traced);
            // The line's own origin, direction and length are passed on, so both sides trace the
            // same numbers; again the order of the hits counts.
            EXPECT_EQ(manager->RayTrace(line.origin, line.direction, line.length, false)->hits, traced.hits) << n;
        }
    }
}
