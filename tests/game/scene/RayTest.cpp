/*
 * Tests rays, segments and thick rays against rectangles, circles and turned boxes. The first test
 * generates random shapes and lines, has the Oracle work out in double precision which stretch of
 * the line lies in each shape, and turns that into must hit, must miss or too close to call. The
 * decided cases are then compared with Intersect, called once without a hit list and once with
 * one. The other tests use small hand-made shapes to pin the records, the clipping steps and the
 * answers at touching.
 */
#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Segment2.h"
#include "game/scene/collisions/ThickRay2.h"
#include "tests/game/scene/GeometryOracle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace KrellixAI::Scene;

namespace {

// Cases nearer than this to a change of answer are not judged, since float rounding in the shapes
// could tip them either way.
const double kMargin = 1e-2;

// The unit length matters: it makes parameters along the line equal to distances, so the oracle's
// t0 and t1 can be compared with a segment's length directly.
Vector<float> UnitDirection(Oracle::Generator& gen) {
    float angle = gen.Uniform(0, 6.2831853f);
    return Vector<float>(std::cos(angle), std::sin(angle));
}

// Whether the shape's boundary passes within the tolerance of p.
bool OnBoundary(const BoundingArea& area, const Vector<float>& p) {
    // The signed distance is negative inside a shape, so its size alone tells how far p is from
    // the outline on either side.
    return std::fabs(Oracle::SignedDistance(Oracle::FromArea(area), Oracle::ToP(p))) < 2e-3;
}

// Plain assignments to the fields refit nothing, so SetRotation has to come last, once centre,
// scale and base half size are in place.
OBB2 MakeBox(Vector<float> centre, Vector<float> half, float rotation) {
    OBB2 box;
    box.centre = centre;
    box.scale = 1;
    box.baseHalfSize = half;
    box.SetRotation(rotation);
    return box;
}

} // namespace

// Yes-or-no answers and records of rays and segments against every kind, checked against line clipping in
// double precision; cases within the margin of touching are left to the table tests.
TEST(RayIntersect, RaysAndSegmentsAgreeWithLineClipping) {
    Oracle::Generator gen(42);
    int decided = 0;
    for (int i = 0; i < 5000; ++i) {
        AARect rect = gen.Rect();
        Circle circle = gen.Circle();
        OBB2 box = gen.Box();
        Segment2 segment(gen.Point(80), UnitDirection(gen), gen.Uniform(1, 120));
        // The ray shares the segment's origin and direction, so one line interval serves both and
        // only the upper limit differs.
        Ray2 ray(segment.origin, segment.direction);
        for (const BoundingArea* area : {static_cast<const BoundingArea*>(&rect), static_cast<const BoundingArea*>(&circle), static_cast<const BoundingArea*>(&box)}) {
            Oracle::Shape shape = Oracle::FromArea(*area);
            Oracle::P o = Oracle::ToP(ray.origin), w = Oracle::ToP(ray.direction);
            double t0, t1;
            bool line = Oracle::LineInterval(shape, o, w, t0, t1);
            double startDistance = Oracle::SignedDistance(shape, o);
            double endDistance = Oracle::SignedDistance(shape, o + w * segment.length);
            // How deeply the line crosses the shape, and how far from it it passes.
            double depth = line ? t1 - t0 : -1;
            // Read only when the line misses the shape. For a rectangle or box it is the distance
            // from the line to the nearest corner, for a circle the centre's distance less the
            // radius: a line at y = 3 passes a circle of radius 2 at the origin by 3 - 2 = 1.
            double miss = line ? 0 : 1;
            if (!line && !shape.isCircle) {
                miss = 1e300;
                for (Oracle::P c : shape.corners)
                    miss = std::min(miss, std::fabs(Oracle::Cross(w, c - o)));
            } else if (!line) {
                miss = std::fabs(Oracle::Cross(w, shape.centre - o)) - shape.radius;
            }
            // lo and hi bound the tested piece along the line. With t0 = 4 and t1 = 6, a piece
            // from 0 to 5 overlaps by min(6, 5) - max(4, 0) = 1 and must hit; one from 0 to 3
            // gives 3 - 4 = -1 and must miss.
            auto expectFor = [&](double lo, double hi, bool wholeInsideMisses) -> int {
                // 1: must hit, 0: must miss, -1: too close to call.
                if (!line)
                    return miss > kMargin ? 0 : -1;
                if (depth < kMargin)
                    return -1;
                double overlap = std::min(t1, hi) - std::max(t0, lo);
                // An end of the piece close to a crossing is undecided too, even when the overlap
                // itself is large.
                if (std::fabs(overlap) < kMargin || std::fabs(t0 - lo) < kMargin || std::fabs(t1 - hi) < kMargin)
                    return -1;
                // Here only the outline counts: a piece that starts after t0 and ends before t1
                // crosses it nowhere.
                if (wholeInsideMisses && t0 < lo && t1 > hi)
                    return 0;
                return overlap > 0 ? 1 : 0;
            };
            int rayExpect = expectFor(0, 1e30, false);
            // Only circles treat a segment lying wholly inside as a miss; for rectangles and boxes
            // it is a hit.
            int segmentExpect = expectFor(0, segment.length, area->kind == AREA_CIRCLE);
            if (std::fabs(startDistance) < kMargin || std::fabs(endDistance) < kMargin)
                rayExpect = segmentExpect = -1;

            RayHitList rayHits, segmentHits;
            // The form without a list and the form that collects records must reach the same
            // answer, so both are compared with the expectation.
            bool rayYes = ray.Intersect(*area, nullptr), rayRecords = ray.Intersect(*area, &rayHits);
            bool segmentYes = segment.Intersect(*area, nullptr), segmentRecords = segment.Intersect(*area, &segmentHits);
            if (rayExpect >= 0) {
                ++decided;
                EXPECT_EQ(rayYes, rayExpect == 1) << "ray, kind " << area->kind << " case " << i;
                EXPECT_EQ(rayRecords, rayExpect == 1) << "ray records, kind " << area->kind << " case " << i;
            }
            if (segmentExpect >= 0) {
                ++decided;
                EXPECT_EQ(segmentYes, segmentExpect == 1) << "segment, kind " << area->kind << " case " << i;
                EXPECT_EQ(segmentRecords, segmentExpect == 1) << "segment records, kind " << area->kind << " case " << i;
            }
            // This holds for undecided cases as well: whatever the answer, a hit comes with at
            // least one record and a miss with none.
            EXPECT_EQ(rayRecords, !rayHits.records.empty());
            EXPECT_EQ(segmentRecords, !segmentHits.records.empty());
            // Every record lies where the line crosses the boundary, except the box segment's solid clip ends
            // and the entry behind a start inside a rectangle.
            if (area->kind != AREA_OBB2) {
                for (const RayHit& hit : rayHits.records) {
                    EXPECT_TRUE(OnBoundary(*area, hit.point)) << "ray record, kind " << area->kind << " case " << i;
                }
            }
        }
    }
    // At most 5000 * 3 * 2 = 30000 answers can be decided. The floor keeps the test from passing
    // because the margins skipped nearly everything.
    EXPECT_GT(decided, 20000);
}

TEST(RayIntersect, RectangleRecordsFaceTheStartSide) {
    AARect rect(0, 0, 1, 1);
    Ray2 ray(Vector<float>(-5, 0), Vector<float>(1, 0));
    struct Case {
        unsigned mode;
        int count;
        Vector<float> normal;
    } cases[] = {{1, 2, {-1, 0}}, {3, 1, {-1, 0}}, {0, 2, {0, 0}}};
    for (const Case& c : cases) {
        RayHitList hits;
        hits.mode = c.mode;
        ASSERT_TRUE(ray.Intersect(rect, &hits));
        ASSERT_EQ(static_cast<int>(hits.records.size()), c.count) << "mode " << c.mode;
        EXPECT_EQ(hits.records[0].point, Vector<float>(-1, 0));
        if (c.count == 2) {
            EXPECT_EQ(hits.records[1].point, Vector<float>(1, 0));
        }
        for (const RayHit& hit : hits.records) {
            EXPECT_EQ(hit.normal, c.normal) << "mode " << c.mode;
        }
    }
    RayHitList missed;
    EXPECT_FALSE(Ray2(Vector<float>(-5, 3), Vector<float>(1, 0)).Intersect(rect, &missed));
    EXPECT_TRUE(missed.records.empty());
    // Ends at x = -2, one unit short of the left edge, on the same line where the ray above hits.
    Segment2 shortSegment(Vector<float>(-5, 0), Vector<float>(1, 0), 3);
    RayHitList none;
    EXPECT_FALSE(shortSegment.Intersect(rect, nullptr));
    EXPECT_FALSE(shortSegment.Intersect(rect, &none));
}

TEST(RayIntersect, CircleRecords) {
    Circle circle(0, 0, 2);
    EXPECT_FALSE(Ray2(Vector<float>(5, 0), Vector<float>(1, 0)).Intersect(circle, nullptr));   // pointing away
    RayHitList inside;
    inside.mode = 1;
    // The line crosses at x = -2 and x = 2, but the first lies behind the start and gets no
    // record.
    EXPECT_TRUE(Ray2(Vector<float>(0, 0), Vector<float>(1, 0)).Intersect(circle, &inside));
    ASSERT_EQ(inside.records.size(), 1u);
    EXPECT_EQ(inside.records[0].point, Vector<float>(2, 0));
    EXPECT_EQ(inside.records[0].normal, Vector<float>(1, 0));

    RayHitList entering;
    // Runs from x = -5 to x = -1, so it enters at -2 and stops inside; the exit at x = 2 is beyond
    // its length.
    EXPECT_TRUE(Segment2(Vector<float>(-5, 0), Vector<float>(1, 0), 4).Intersect(circle, &entering));
    ASSERT_EQ(entering.records.size(), 1u);
    EXPECT_EQ(entering.records[0].point, Vector<float>(-2, 0));
    RayHitList wholly;
    // From x = -1 to 0 within radius 2: the crossings are at parameters -1 and 3, both outside 0
    // to 1.
    EXPECT_FALSE(Segment2(Vector<float>(-1, 0), Vector<float>(1, 0), 1).Intersect(circle, &wholly));
    EXPECT_FALSE(Segment2(Vector<float>(-1, 0), Vector<float>(1, 0), 1).Intersect(circle, nullptr));

    int count;
    float t[2];
    // The line y = 2 touches the circle at (0, 2), which counts as a hit with a single parameter,
    // 5 units from the start.
    EXPECT_TRUE(Line2::IntersectCircle(Vector<float>(-5, 2), Vector<float>(1, 0), circle, count, t));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(t[0], 5.0f);
}

// Unlike the rectangle under mode 0, a box hit by a segment fills in normals, and each record has
// the outward normal of its own side.
TEST(RayIntersect, BoxSegmentRecordsAlwaysCarryNormals) {
    OBB2 box = MakeBox({0, 0}, {1, 1}, 0);
    RayHitList hits;   // mode 0
    ASSERT_TRUE(Segment2(Vector<float>(-5, 0), Vector<float>(1, 0), 10).Intersect(box, &hits));
    ASSERT_EQ(hits.records.size(), 2u);
    EXPECT_NEAR(hits.records[0].point.x, -1, 1e-5);
    EXPECT_EQ(hits.records[0].normal, Vector<float>(-1, 0));
    EXPECT_NEAR(hits.records[1].point.x, 1, 1e-5);
    EXPECT_EQ(hits.records[1].normal, Vector<float>(1, 0));
}

TEST(RayClip, ClipsToRectanglesAndBoxes) {
    AARect rect(0, 0, 1, 1);
    Segment2 out;
    Ray2 missing(Vector<float>(-5, 3), Vector<float>(1, 0));
    EXPECT_FALSE(missing.ClipToAARect(rect, &out));
    // On a miss the output still receives the ray itself, with FLT_MAX as its length, so callers
    // must go by the return value.
    EXPECT_EQ(out.origin, missing.origin);
    EXPECT_EQ(out.length, FLT_MAX);
    EXPECT_FALSE(missing.ClipToAARect(rect, nullptr));

    Ray2 inside(Vector<float>(0, 0), Vector<float>(1, 0));
    EXPECT_TRUE(inside.ClipToAARect(rect, &out));
    EXPECT_EQ(out.origin, Vector<float>(0, 0));
    // A start inside the rectangle stays the origin, and the length runs to the exit at x = 1.
    EXPECT_EQ(out.length, 1.0f);

    Ray2 through(Vector<float>(-5, 0), Vector<float>(1, 0));
    // The ray enters at parameter 4 and leaves at 6, giving origin x = -1 and length 2.
    EXPECT_TRUE(through.ClipToOBB2(MakeBox({0, 0}, {1, 1}, 0), &out));
    EXPECT_NEAR(out.origin.x, -1, 1e-5);
    EXPECT_NEAR(out.length, 2, 1e-5);
    EXPECT_EQ(out.direction, through.direction);
}

// The calls build on each other through t0 and t1, so their order matters. A positive first
// argument raises t0 to second / first (2 / 1 = 2), a negative one lowers t1 (-5 / -1 = 5), and
// the last call fails because 6 is past t1 = 5.
TEST(RayClip, ClipStepAndBoundaryCodes) {
    float t0 = 0, t1 = 10;
    EXPECT_FALSE(Line2::Clip(0, 1, t0, t1));   // parallel and outside
    EXPECT_TRUE(Line2::Clip(0, 0, t0, t1));    // parallel on the boundary
    EXPECT_TRUE(Line2::Clip(1, 2, t0, t1));
    EXPECT_EQ(t0, 2.0f);
    EXPECT_TRUE(Line2::Clip(-1, -5, t0, t1));
    EXPECT_EQ(t1, 5.0f);
    EXPECT_FALSE(Line2::Clip(1, 6, t0, t1));
    // A piece wholly inside crosses no boundary.
    float a = 0, b = 0.5f;
    EXPECT_EQ(Line2::ClipAARect(Vector<float>(0, 0), Vector<float>(1, 0), AARect(0, 0, 1, 1), a, b), 0);
}

// The thickness widens the reach to both sides: 14 is within 10 + 5 of the circle's centre, 16 is
// not. The rectangle's top edge is 2 below the line, so 2.5 reaches it and 1.5 does not.
TEST(RayIntersect, ThickRays) {
    Circle circle(0, 0, 10);
    EXPECT_TRUE(ThickRay2(Vector<float>(-50, 14), Vector<float>(1, 0), 5).IntersectThick(circle));
    EXPECT_FALSE(ThickRay2(Vector<float>(-50, 16), Vector<float>(1, 0), 5).IntersectThick(circle));
    EXPECT_TRUE(ThickRay2(Vector<float>(-50, 3), Vector<float>(1, 0), 2.5f).IntersectThick(AARect(0, 0, 1, 1)));
    EXPECT_FALSE(ThickRay2(Vector<float>(-50, 3), Vector<float>(1, 0), 1.5f).IntersectThick(AARect(0, 0, 1, 1)));
    // The expected answer for a box is false even with the line running through its centre.
    EXPECT_FALSE(ThickRay2(Vector<float>(-50, 0), Vector<float>(1, 0), 5).IntersectThick(MakeBox({0, 0}, {1, 1}, 0)));
}
