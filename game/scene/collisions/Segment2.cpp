/*
 * Restricts the ray tests to 0 <= t <= length. Yes-or-no questions about rectangles and boxes
 * share one separating-axis test built around the segment's midpoint. Box records also measure t
 * from the midpoint, while rectangle and circle records measure it from the origin. Circles are
 * solved for the whole line first and the crossings then trimmed to the segment.
 */
#include "game/scene/collisions/Segment2.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Overlap.h"

#include <cmath>

namespace KrellixAI::Scene {

bool Segment2::Intersect(const BoundingArea& area, RayHitList* hits) const {
    // The per-shape methods are not virtual, so this switch has to be repeated here: the base
    // version would call the ray's methods and ignore length.
    switch (area.kind) {
    case AREA_AARECT: return IntersectAARect(static_cast<const AARect&>(area), hits);
    case AREA_OBB2: return IntersectOBB2(static_cast<const OBB2&>(area), hits);
    case AREA_CIRCLE: return IntersectCircle(static_cast<const Circle&>(area), hits);
    default: return false;
    }
}

// Treats the segment as a box of half length e with no width, leaving three axes to test: u, v and
// the segment's own normal.
bool Segment2::Crosses(const Vector<float>& centre, const Vector<float>& u, const Vector<float>& half) const {
    Vector<float> v(-u.y, u.x);
    const Vector<float>& w = direction;
    float e = length * 0.5f;
    Vector<float> D = origin + w * e - centre;
    float wu = Dot(w, u), wv = Dot(w, v);
    // The term with e is the segment's half extent along u. A segment from (0, 0) to (4, 0) and a
    // box at (7, 0) with half.x = 2 give 5 > 2 + 2, so they are apart; at (5, 0) it is 3 > 4, and
    // the test goes on.
    if (std::fabs(Dot(D, u)) > half.x + e * std::fabs(wu))
        return false;
    if (std::fabs(Dot(D, v)) > half.y + e * std::fabs(wv))
        return false;
    return std::fabs(w.x * D.y - w.y * D.x) <= std::fabs(wv) * half.x + std::fabs(wu) * half.y;
}

bool Segment2::IntersectAARect(const AARect& rect, RayHitList* hits) const {
    if (!hits)
        return Crosses(rect.centre, AARect::AXIS_X, rect.halfSize);
    return SlabRecords(rect, length, *hits);
}

bool Segment2::IntersectOBB2(const OBB2& box, RayHitList* hits) const {
    if (!hits)
        return Crosses(box.centre, box.axis, box.baseHalfSize);
    float e = length * 0.5f;
    Vector<float> middle = origin + direction * e;
    int count;
    float t[2];
    if (!ClipSolidOBB2(middle, direction, box, -e, e, count, t))
        return false;
    // Because t starts at the midpoint, its sign tells which half of the segment a point lies on;
    // the midpoint itself counts with the first half.
    for (int i = 0; i < count; ++i)
        hits->records.push_back(RayHit{middle + direction * t[i], t[i] <= 0.0f ? -direction : direction});
    return true;
}

bool Segment2::IntersectCircle(const Circle& circle, RayHitList* hits) const {
    int count;
    float t[2];
    if (!Line2::IntersectCircle(origin, direction, circle, count, t))
        return false;
    // With length 5, t = {2, 8} keeps the entry 2, {-1, 3} keeps the exit 3, and {-1, 8} has no
    // crossing within the segment and answers false. The trimming comes before hits is looked at,
    // so both forms of the call give the same answer.
    if (count == 2) {
        if (t[1] < 0.0f || t[0] > length)
            return false;
        if (t[1] > length) {
            if (t[0] < 0.0f)
                return false;   // wholly inside the circle
            count = 1;
        } else if (t[0] < 0.0f) {
            t[0] = t[1];
            count = 1;
        }
    }
    // A tangent line makes its one record without testing where it lies.
    if (hits) {
        Vector<float> normals[2];
        CircleNormals(circle, t, count, normals);
        AppendRecords(*hits, origin, t, normals, count);
    }
    return true;
}

void Segment2::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    Vector<float> n(-direction.y, direction.x);
    DebugDrawVector(origin, direction * length, colour, surface);
    DebugDrawVector(origin - n * 4.0f, n * 8.0f, colour, surface);
}

} // namespace KrellixAI::Scene
