/*
 * Tests overlap, containment, growth, refitting and construction of rectangles, circles and turned
 * boxes. The random tests compare each answer with separate geometry from the Oracle, computed in
 * double precision, and leave out cases within a tolerance of touching. The hand-made tests fix
 * what happens exactly at touching, for empty shapes, for scaled shapes and for a kind the shapes
 * do not know. Several random tests take GetBoundingRect as their reference, so the test of that
 * function on a turned box supports them too.
 */
#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"
#include "tests/game/scene/GeometryOracle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

using namespace KrellixAI::Scene;

namespace {

// A shape of a kind no operation knows.
class Kind3Area : public BoundingArea {
public:
    Kind3Area() : BoundingArea(3) {}
    // Every question is answered with true, so a false in the tests must have been decided by the
    // other shape and not passed on to this one.
    bool Intersects(const BoundingArea&) const override { return true; }
    bool Contains(const BoundingArea&) const override { return true; }
    bool ContainsPoint(const Vector<float>&) const override { return true; }
    void SetFrom(const BoundingArea&) override {}
    void Include(const BoundingArea&) override {}
    void Clear() override {}
    bool IsEmpty() const override { return false; }
    void SetToPoint(const Vector<float>&) override {}
    void SetPosition(const Vector<float>&) override {}
    void SetScale(float) override {}
    void SetRotation(float) override {}
};

// The assignments leave derived values such as the axis and corner alone; the closing SetRotation
// is what refits them, even at angle 0.
OBB2 MakeBox(Vector<float> centre, Vector<float> half, float rotation) {
    OBB2 box;
    box.centre = centre;
    box.scale = 1;
    box.baseHalfSize = half;
    box.SetRotation(rotation);
    return box;
}

// Half the width of the band around touching in which the random tests accept either answer.
const float kTolerance = 1e-3f;

} // namespace

TEST(ShapeOverlap, EveryPairAgreesWithIndependentGeometryAndSampling) {
    Oracle::Generator gen(1234);
    int checked = 0;
    for (int i = 0; i < 6000; ++i) {
        AARect rectA = gen.Rect(), rectB = gen.Rect();
        Circle circleA = gen.Circle(), circleB = gen.Circle();
        OBB2 boxA = gen.Box(), boxB = gen.Box();
        const BoundingArea* shapesA[] = {&rectA, &circleA, &boxA};
        const BoundingArea* shapesB[] = {&rectB, &circleB, &boxB};
        for (const BoundingArea* a : shapesA) {
            for (const BoundingArea* b : shapesB) {
                Oracle::Shape oa = Oracle::FromArea(*a), ob = Oracle::FromArea(*b);
                // Positive when the shapes are apart, negative when they overlap.
                double gap = Oracle::Gap(oa, ob);
                bool ab = a->Intersects(*b), ba = b->Intersects(*a);
                // Symmetry is required even within the tolerance, where the answer itself is not
                // judged.
                EXPECT_EQ(ab, ba) << "kinds " << a->kind << " and " << b->kind;
                if (gap > kTolerance) {
                    EXPECT_FALSE(ab) << "kinds " << a->kind << "/" << b->kind << " gap " << gap;
                    ++checked;
                } else if (gap < -kTolerance) {
                    EXPECT_TRUE(ab) << "kinds " << a->kind << "/" << b->kind << " gap " << gap;
                    ++checked;
                }
                // Sampling: a point strictly inside both proves an overlap.
                Vector<float> min, max;
                // A common point must lie in the bounding rectangle of a, so the samples are drawn
                // there. Finding none proves nothing, which is why only a found point leads to a
                // check.
                GetBoundingRect(*a, min, max);
                for (int s = 0; s < 8; ++s) {
                    Oracle::P p{gen.Uniform(min.x, max.x), gen.Uniform(min.y, max.y)};
                    if (Oracle::SignedDistance(oa, p) < -kTolerance && Oracle::SignedDistance(ob, p) < -kTolerance) {
                        EXPECT_TRUE(ab) << "sampled common point, kinds " << a->kind << "/" << b->kind;
                        break;
                    }
                }
            }
        }
    }
    // There are 6000 * 9 = 54000 pairs, so fewer than 4000 may fall within the tolerance.
    EXPECT_GT(checked, 50000);
}

// Whether touching counts depends on the pair. Two rectangles or two circles need a real overlap,
// while a circle against a rectangle or box, and two boxes, overlap as soon as they touch.
TEST(ShapeOverlap, TouchingRulesPerPair) {
    EXPECT_FALSE(AARect(0, 0, 1, 1).Intersects(AARect(2, 0, 1, 1)));          // shared edge
    EXPECT_FALSE(Circle(0, 0, 1).Intersects(Circle(2, 0, 1)));                  // one common point
    EXPECT_TRUE(AARect(0, 0, 1, 1).Intersects(Circle(2, 0, 1)));                // circle on an edge
    EXPECT_TRUE(Circle(2, 0, 1).Intersects(AARect(0, 0, 1, 1)));
    EXPECT_TRUE(MakeBox({0, 0}, {1, 1}, 0).Intersects(Circle(0, 2, 1)));      // circle touching a box
    EXPECT_TRUE(MakeBox({0, 0}, {1, 1}, 0).Intersects(MakeBox({2, 0}, {1, 1}, 0)));   // boxes touching
    // A circle at distance r from the rectangle's corner (3-4-5 triangle).
    EXPECT_TRUE(AARect(0, 0, 1, 1).Intersects(Circle(4, 5, 5)));
    EXPECT_FALSE(AARect(0, 0, 1, 1).Intersects(Circle(4, 5, 4.99f)));
}

TEST(ShapeOverlap, UnknownKindNeverOverlapsAndCannotBeCreated) {
    Kind3Area odd;
    // The factory returns null for an unknown kind, so its result needs a check before use.
    EXPECT_EQ(BoundingArea::Create(3), nullptr);
    EXPECT_FALSE(AARect(0, 0, 1, 1).Intersects(odd));
    EXPECT_FALSE(Circle(0, 0, 1).Intersects(odd));
    EXPECT_FALSE(MakeBox({0, 0}, {1, 1}, 0).Intersects(odd));
    EXPECT_FALSE(AARect(0, 0, 1, 1).Contains(odd));
    AARect rect(1, 2, 3, 4);
    // Both calls must leave the rectangle as it was when they cannot read the other's kind.
    rect.SetFrom(odd);
    rect.Include(odd);
    EXPECT_EQ(rect.centre, Vector<float>(1, 2));
    EXPECT_EQ(rect.halfSize, Vector<float>(3, 4));
}

TEST(ShapeOverlap, BoxesUseTheirUnscaledHalfSizes) {
    OBB2 box = MakeBox({0, 0}, {1, 1}, 0);
    box.SetScale(3);
    // At scale 3 the box would reach x = 3, but the test keeps its base half size of 1.
    EXPECT_FALSE(box.Intersects(Circle(2.5f, 0, 1)));
    // Point containment does use the scale: 2.5 lies within the scaled half size of 3. At any
    // scale other than 1 the two methods therefore work with different sizes.
    EXPECT_TRUE(box.ContainsPoint(Vector<float>(2.5f, 0)));
}

TEST(ShapeContainment, AgreesWithIndependentGeometry) {
    Oracle::Generator gen(99);
    for (int i = 0; i < 4000; ++i) {
        AARect rect = gen.Rect(60);
        rect.halfSize = rect.baseHalfSize = Vector<float>(gen.Uniform(5, 60), gen.Uniform(5, 60));
        // Writing the half sizes directly does not move min and max, which the margin below reads,
        // so the corners must be refitted by hand.
        rect.UpdateCorners();
        Circle circle(gen.Point(30), gen.Uniform(5, 60));
        AARect smallRect = gen.Rect(40);
        Circle smallCircle(gen.Point(40), gen.Uniform(0.5f, 15));
        OBB2 box = gen.Box(40);
        const BoundingArea* others[] = {&smallRect, &smallCircle, &box};
        for (const BoundingArea* other : others) {
            Vector<float> min, max;
            GetBoundingRect(*other, min, max);
            // Rectangle: the other's bounding rectangle within its corners.
            double rectMargin = std::min({min.x - rect.min.x, min.y - rect.min.y, rect.max.x - max.x, rect.max.y - max.y});
            // The margin is the smallest of the four side gaps, so one side sticking out makes it
            // negative: a rectangle up to x = 10 and a shape up to x = 12 give -2 or less.
            if (std::fabs(rectMargin) > kTolerance) {
                EXPECT_EQ(rect.Contains(*other), rectMargin > 0) << "kind " << other->kind;
            }
            // Circle: a circle by its far side, a rectangle or box by the far corner of its bounding rectangle.
            double far;
            Oracle::P c = Oracle::ToP(circle.centre);
            if (other->kind == AREA_CIRCLE) {
                far = Oracle::Length(Oracle::ToP(other->centre) - c) + static_cast<const Circle*>(other)->radius;
            } else {
                // Using the bounding rectangle is stricter than the true outline. A square of half
                // size 1 turned by 45 degrees has corners 1.41 from its centre, but its bounding
                // rectangle's corners are 2 away, so a circle of radius 1.5 around the same centre
                // is expected not to contain it.
                far = 0;
                for (Oracle::P corner : {Oracle::P{min.x, min.y}, Oracle::P{max.x, min.y}, Oracle::P{min.x, max.y}, Oracle::P{max.x, max.y}})
                    far = std::max(far, Oracle::Length(corner - c));
            }
            if (std::fabs(far - circle.radius) > kTolerance) {
                EXPECT_EQ(circle.Contains(*other), far < circle.radius) << "kind " << other->kind;
            }
            // A box reports that it contains no shape, whatever the sizes; only its point test can
            // say yes.
            EXPECT_FALSE(box.Contains(*other));
        }
        Vector<float> p = gen.Point(80);
        Oracle::P op = Oracle::ToP(p);
        for (const BoundingArea* shape : {static_cast<const BoundingArea*>(&rect), static_cast<const BoundingArea*>(&circle), static_cast<const BoundingArea*>(&box)}) {
            double d = Oracle::SignedDistance(Oracle::FromArea(*shape), op);
            if (std::fabs(d) > kTolerance) {
                EXPECT_EQ(shape->ContainsPoint(p), d < 0) << "kind " << shape->kind;
            }
        }
    }
}

// The circle's point is exactly 5 from the centre (9 + 16 = 25), with no rounding to blur the
// inclusive comparison.
TEST(ShapeContainment, PointsOnTheBoundaryAreInside) {
    EXPECT_TRUE(AARect(0, 0, 2, 1).ContainsPoint(Vector<float>(2, 0.5f)));
    EXPECT_TRUE(Circle(0, 0, 5).ContainsPoint(Vector<float>(3, 4)));
    EXPECT_TRUE(MakeBox({0, 0}, {2, 1}, 0).ContainsPoint(Vector<float>(-2, 1)));
}

TEST(ShapeInclude, RectangleGrowsToTheUnionOfBoundingRectangles) {
    Oracle::Generator gen(7);
    for (int i = 0; i < 2000; ++i) {
        AARect grown;
        Circle circle = gen.Circle();
        OBB2 box = gen.Box();
        AARect rect = gen.Rect();
        // The limits start inverted so that the first shape's bounds replace them without a
        // special case.
        Vector<float> lo(FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX);
        for (const BoundingArea* shape : {static_cast<const BoundingArea*>(&circle), static_cast<const BoundingArea*>(&box), static_cast<const BoundingArea*>(&rect)}) {
            // The same rectangle grows through all three shapes and is checked after each, so a
            // wrong step shows at once.
            grown.Include(*shape);
            Vector<float> min, max;
            GetBoundingRect(*shape, min, max);
            lo = Vector<float>(std::min(lo.x, min.x), std::min(lo.y, min.y));
            hi = Vector<float>(std::max(hi.x, max.x), std::max(hi.y, max.y));
            EXPECT_NEAR(grown.min.x, lo.x, 1e-4f);
            EXPECT_NEAR(grown.min.y, lo.y, 1e-4f);
            EXPECT_NEAR(grown.max.x, hi.x, 1e-4f);
            EXPECT_NEAR(grown.max.y, hi.y, 1e-4f);
            // Growing leaves the rectangle at scale 1 and rotation 0, so its size is no longer
            // tied to an earlier transform.
            EXPECT_EQ(grown.scale, 1.0f);
            EXPECT_EQ(grown.rotation, 0.0f);
        }
    }
}

TEST(ShapeInclude, FirstIncludeIntoAnEmptyRectangleIsTheOthersBoundingRectangle) {
    AARect rect;
    EXPECT_TRUE(rect.IsEmpty());
    // The circle spans 3 - 2 to 3 + 2 in x and 4 - 2 to 4 + 2 in y.
    rect.Include(Circle(3, 4, 2));
    EXPECT_EQ(rect.min, Vector<float>(1, 2));
    EXPECT_EQ(rect.max, Vector<float>(5, 6));
    // Spans 9 to 11 on both axes, so only max moves.
    rect.Include(AARect(10, 10, 1, 1));
    EXPECT_EQ(rect.min, Vector<float>(1, 2));
    EXPECT_EQ(rect.max, Vector<float>(11, 11));
}

TEST(ShapeInclude, CircleGrowsToTheSmallestEnclosingCircleAtScaleOne) {
    Oracle::Generator gen(11);
    for (int i = 0; i < 3000; ++i) {
        Circle a = gen.Circle(), b = gen.Circle();
        Circle grown(a);
        grown.Include(b);
        double d = Oracle::Length(Oracle::ToP(a.centre) - Oracle::ToP(b.centre));
        // If one circle holds the other, the larger radius wins; otherwise the new circle spans
        // both far sides. Radii 1 and 2 at distance 6 give (6 + 1 + 2) / 2 = 4.5, while radii 10
        // and 2 at distance 1 give 6.5, so 10 stays.
        double expected = std::max({static_cast<double>(a.radius), static_cast<double>(b.radius), (d + a.radius + b.radius) / 2});
        EXPECT_NEAR(grown.radius, expected, 1e-3);
        for (const Circle* inner : {&a, &b}) {
            // The right radius around a wrong centre would pass the check above; this one makes
            // sure both circles really lie inside.
            double reach = Oracle::Length(Oracle::ToP(inner->centre) - Oracle::ToP(grown.centre)) + inner->radius;
            EXPECT_LE(reach, grown.radius + 1e-3);
        }
    }
}

TEST(ShapeInclude, CircleKeepsItselfOrTakesAnEnclosingCircle) {
    Circle big(0, 0, 10);
    // The far side of the small circle is about 1.41 + 2 = 3.41 from the centre, well within 10,
    // so nothing changes.
    big.Include(Circle(1, 1, 2));
    EXPECT_EQ(big.centre, Vector<float>(0, 0));
    EXPECT_EQ(big.radius, 10.0f);
    Circle small(1, 1, 2);
    // The other way round, the small circle takes over both centre and radius of the one that
    // encloses it.
    small.Include(Circle(0, 0, 10));
    EXPECT_EQ(small.centre, Vector<float>(0, 0));
    EXPECT_EQ(small.radius, 10.0f);
}

TEST(ShapeInclude, CircleAtAnotherScaleGrowsItsBaseRadius) {
    // The growth is added to the base radius, not to the scaled one, and the scale goes back to 1.
    Circle circle(0, 0, 1);
    circle.SetScale(2);   // radius 2
    circle.Include(Circle(6, 0, 2));
    // Enclosing both would need radius 5 centred at 3; the base radius 1 grows by k = 3 instead.
    EXPECT_FLOAT_EQ(circle.radius, 4.0f);
    // The centre moves by the same k, (6 + 2 - 2) / 2 = 3, towards the other circle; here 2 is the
    // scaled radius.
    EXPECT_FLOAT_EQ(circle.centre.x, 3.0f);
    EXPECT_EQ(circle.scale, 1.0f);
}

TEST(ShapeInclude, BoxNeverChanges) {
    OBB2 box = MakeBox({1, 2}, {3, 4}, 0.3f);
    OBB2 before = box;
    box.Include(Circle(100, 100, 5));
    EXPECT_EQ(box.centre, before.centre);
    EXPECT_EQ(box.baseHalfSize, before.baseHalfSize);
    // This tiny circle sits at the box's own centre and is still not reported as contained.
    EXPECT_FALSE(box.Contains(Circle(1, 2, 0.1f)));
}

TEST(ShapeTransform, ScaleAndRotationRefit) {
    OBB2 box = MakeBox({0, 0}, {10, 2}, 0.5f);
    // Copies taken before the scale changes, to compare with afterwards.
    Vector<float> axis = box.axis, corner = box.corner;
    box.SetScale(2);
    // Scaling keeps the turn: rotation and axis stay, and only the corner grows with the factor.
    EXPECT_EQ(box.rotation, 0.5f);
    EXPECT_EQ(box.axis, axis);
    EXPECT_FLOAT_EQ(box.corner.x, corner.x * 2);
    EXPECT_FLOAT_EQ(box.corner.y, corner.y * 2);

    AARect rect(0, 0, 10, 2);
    rect.SetScale(2);
    EXPECT_EQ(rect.halfSize, Vector<float>(20, 4));
    EXPECT_EQ(rect.rotation, 0.0f);

    AARect turned(0, 0, 10, 2);
    // A rectangle stays parallel to the axes, so a turn is taken up by its half sizes: a quarter
    // turn swaps 10 and 2. The comparison is approximate because the float angle is not exactly a
    // quarter turn.
    turned.SetRotation(3.14159265f / 2);
    EXPECT_NEAR(turned.halfSize.x, 2, 1e-4);
    EXPECT_NEAR(turned.halfSize.y, 10, 1e-4);
    // The corners must follow the new half size, or later tests against min and max would use the
    // old extent.
    EXPECT_EQ(turned.min, turned.centre - turned.halfSize);
}

TEST(ShapeTransform, BoxBoundingRectangleHoldsTheTurnedBox) {
    Vector<float> min, max;
    OBB2 box = MakeBox({0, 0}, {10, 2}, 3.14159265f / 4);
    GetBoundingRect(box, min, max);
    // At 45 degrees both half sizes add to each axis: (10 + 2) / 1.414, about 8.49.
    EXPECT_NEAR(max.x, 12 / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(max.y, 12 / std::sqrt(2.0f), 1e-4);
    GetBoundingRect(MakeBox({0, 0}, {10, 2}, 0), min, max);
    EXPECT_EQ(max, Vector<float>(10, 2));
}

TEST(ShapeConstruction, ConstructorsAndFactory) {
    // A single vector is the full size, with the minimum corner at the origin, not a half size
    // around a centre.
    AARect fromSize(Vector<float>(40, 20));
    EXPECT_EQ(fromSize.min, Vector<float>(0, 0));
    EXPECT_EQ(fromSize.max, Vector<float>(40, 20));
    AARect aroundCircle(static_cast<const BoundingArea&>(Circle(1, 1, 2)));
    EXPECT_EQ(aroundCircle.halfSize, Vector<float>(2, 2));
    Circle aroundRect(static_cast<const BoundingArea&>(AARect(0, 0, 3, 4)));
    // The circle around a rectangle reaches its corners: the half diagonal of 3 and 4 is 5.
    EXPECT_FLOAT_EQ(aroundRect.radius, 5);

    std::unique_ptr<BoundingArea> box = BoundingArea::Create(AREA_OBB2);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsEmpty());
    // A box fresh from the factory has a zero axis, which is no direction at all.
    EXPECT_EQ(static_cast<OBB2*>(box.get())->axis, Vector<float>(0, 0));
    EXPECT_TRUE(BoundingArea::Create(AREA_AARECT)->IsEmpty());
    EXPECT_TRUE(BoundingArea::Create(AREA_CIRCLE)->IsEmpty());

    AARect empty;
    // An empty rectangle is marked by inverted corners, so min is at the largest float instead of
    // at 0.
    EXPECT_EQ(empty.min, Vector<float>(FLT_MAX, FLT_MAX));
    // A rectangle of zero size at a point is not empty; from here on it has a real position.
    empty.SetToPoint(Vector<float>(3, 4));
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty.min, empty.max);
    // Moving the rectangle must carry its corners along with the centre.
    empty.SetPosition(Vector<float>(5, 5));
    EXPECT_EQ(empty.min, Vector<float>(5, 5));
}

TEST(ShapeConstruction, BoxFromRectangleAndCircleOverlapsLikeThem) {
    Oracle::Generator gen(5);
    for (int i = 0; i < 2000; ++i) {
        AARect rect = gen.Rect();
        Circle circle = gen.Circle();
        OBB2 fromRect;
        fromRect.SetFrom(rect);
        // The same area as a box: a rectangle's overlap rules carry over (away from touching).
        double gap = Oracle::Gap(Oracle::FromArea(fromRect), Oracle::FromArea(circle));
        // The gap only filters out near touching; the two answers are compared with each other,
        // not with its sign.
        if (std::fabs(gap) > kTolerance) {
            EXPECT_EQ(rect.Intersects(circle), fromRect.Intersects(circle));
        }
    }
}
