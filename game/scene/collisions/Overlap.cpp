/*
 * Decides whether two shapes overlap by comparing distances with reaches: squared distances
 * wherever a circle is involved, projected half sizes otherwise. Circle against rectangle or box
 * adds up how far the centre lies outside the shape on its two axes. The box against box and box
 * against rectangle calls end in one separating-axis routine that takes plain vectors, so a
 * rectangle can enter it as a box on the world axes. Nothing is stored between calls.
 */
#include "game/scene/collisions/Overlap.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"

#include <cmath>

namespace KrellixAI::Scene {

namespace {

// Squared distance of one axis coordinate d (relative to the centre) outside the half extent h.
inline float AxisExcess(float d, float h) {
    // At most one of the two branches can apply for a half extent that is not negative. With h =
    // 2, d = -5 gives 9, d = 5 gives 9 and d = 1 gives 0.
    if (d + h < 0.0f)
        return (d + h) * (d + h);
    if (d - h > 0.0f)
        return (d - h) * (d - h);
    return 0.0f;
}

} // namespace

bool OverlapRectRect(const AARect& a, const AARect& b) {
    return std::fabs(a.centre.x - b.centre.x) < a.halfSize.x + b.halfSize.x &&
           std::fabs(a.centre.y - b.centre.y) < a.halfSize.y + b.halfSize.y;
}

bool OverlapCircleCircle(const Circle& a, const Circle& b) {
    float reach = a.radius + b.radius;
    return LengthSquared(a.centre - b.centre) < reach * reach;
}

bool OverlapRectCircle(const AARect& rect, const Circle& circle) {
    Vector<float> d = circle.centre - rect.centre;
    float limit = circle.radius * circle.radius;
    float sum = AxisExcess(d.x, rect.halfSize.x);
    // The second excess is a square and cannot lower the sum, so the answer is already settled
    // here.
    if (sum > limit)
        return false;
    sum += AxisExcess(d.y, rect.halfSize.y);
    return sum <= limit;
}

bool OverlapBoxCircle(const OBB2& box, const Circle& circle) {
    Vector<float> d = circle.centre - box.centre;
    float limit = circle.radius * circle.radius;
    // The dot products turn d into the box's own coordinates, which holds because the axis has
    // unit length.
    float sum = AxisExcess(Dot(d, box.axis), box.baseHalfSize.x);
    if (sum > limit)
        return false;
    sum += AxisExcess(Dot(d, box.SecondAxis()), box.baseHalfSize.y);
    return sum <= limit;
}

bool OverlapBoxBox(const Vector<float>& centreA, const Vector<float>& axisA, const Vector<float>& halfA,
                   const Vector<float>& centreB, const Vector<float>& axisB, const Vector<float>& halfB) {
    Vector<float> uA = axisA, vA(-axisA.y, axisA.x);
    Vector<float> uB = axisB, vB(-axisB.y, axisB.x);
    Vector<float> d = centreB - centreA;
    // These are absolute cosines between the axes of the two boxes. They project one box's half
    // sizes onto an axis of the other: with B turned a quarter turn and halfB = (2, 1), c00 = 0
    // and c01 = 1, so B reaches 1 along uA.
    float c00 = std::fabs(Dot(uA, uB)), c01 = std::fabs(Dot(uA, vB));
    float c10 = std::fabs(Dot(vA, uB)), c11 = std::fabs(Dot(vA, vB));
    // A gap on one of the four face directions proves the boxes apart; with no gap on any of them,
    // two convex boxes must meet.
    if (std::fabs(Dot(d, uA)) > halfA.x + halfB.x * c00 + halfB.y * c01)
        return false;
    if (std::fabs(Dot(d, vA)) > halfA.y + halfB.x * c10 + halfB.y * c11)
        return false;
    if (std::fabs(Dot(d, uB)) > halfB.x + halfA.x * c00 + halfA.y * c10)
        return false;
    if (std::fabs(Dot(d, vB)) > halfB.y + halfA.x * c01 + halfA.y * c11)
        return false;
    return true;
}

bool OverlapBoxBox(const OBB2& a, const OBB2& b) {
    return OverlapBoxBox(a.centre, a.axis, a.baseHalfSize, b.centre, b.axis, b.baseHalfSize);
}

bool OverlapBoxRect(const OBB2& box, const AARect& rect) {
    return OverlapBoxBox(box.centre, box.axis, box.baseHalfSize, rect.centre, OBB2::UNIT_X,
                         rect.halfSize / rect.scale);
}

} // namespace KrellixAI::Scene
