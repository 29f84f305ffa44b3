/*
 * Finds where a line, given as origin and direction, meets rectangles, boxes and circles.
 * Rectangle and box clipping move the line into the shape's own frame, where ClipInFrame narrows
 * [t0, t1] with one Clip per side. BoundaryClip and ClipSolidOBB2 differ in how they read that
 * interval. SlabAARect and IntersectCircle work on the whole line instead.
 */
#include "game/scene/collisions/Line2.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Overlap.h"

#include <cfloat>
#include <cmath>

namespace KrellixAI::Scene {

namespace {

// The four clip steps in a box frame; false at the first rejection.
bool ClipInFrame(const Vector<float>& P, const Vector<float>& D, const Vector<float>& half, float& t0, float& t1) {
    return Line2::Clip(D.x, -P.x - half.x, t0, t1) && Line2::Clip(-D.x, P.x - half.x, t0, t1) &&
           Line2::Clip(D.y, -P.y - half.y, t0, t1) && Line2::Clip(-D.y, P.y - half.y, t0, t1);
}

int BoundaryClip(const Vector<float>& P, const Vector<float>& D, const Vector<float>& half, float& t0, float& t1) {
    float start = t0, end = t1;
    if (!ClipInFrame(P, D, half, t0, t1))
        return 0;
    // Nothing was cut off, so the stretch lies wholly inside and meets no boundary.
    if (t0 == start && t1 == end)
        return 0;
    // A result of 2 does not promise two crossings: from the centre of a box with half size 5
    // along x, [0, 10] becomes [0, 5], where only t1 is a crossing.
    return t0 < t1 ? 2 : 1;
}

Vector<float> ToBoxFrame(const Vector<float>& v, const OBB2& box) {
    return Vector<float>(Dot(v, box.axis), Dot(v, box.SecondAxis()));
}

} // namespace

// Keeps the t for which denom x t >= numer. A positive denom raises t0 and a negative one lowers
// t1: on [0, 10], denom 1 with numer 2 gives t0 = 2, and denom -1 with numer -8 gives t1 = 8. At
// denom 0 the line runs parallel to the side, and the sign of numer decides. The bounds may
// already be narrowed when a later step rejects.
bool Line2::Clip(float denom, float numer, float& t0, float& t1) {
    if (denom > 0.0f) {
        if (numer > denom * t1)
            return false;
        if (numer > denom * t0)
            t0 = numer / denom;
        return true;
    }
    if (denom < 0.0f) {
        if (numer > denom * t0)
            return false;
        if (numer > denom * t1)
            t1 = numer / denom;
        return true;
    }
    return numer <= 0.0f;
}

int Line2::ClipAARect(const Vector<float>& origin, const Vector<float>& direction, const AARect& rect, float& t0,
                      float& t1) {
    return BoundaryClip(origin - rect.centre, direction, rect.halfSize, t0, t1);
}

int Line2::ClipOBB2(const Vector<float>& origin, const Vector<float>& direction, const OBB2& box, float& t0,
                    float& t1) {
    return BoundaryClip(ToBoxFrame(origin - box.centre, box), ToBoxFrame(direction, box), box.baseHalfSize, t0, t1);
}

bool Line2::ClipSolidOBB2(const Vector<float>& origin, const Vector<float>& direction, const OBB2& box, float tMin,
                          float tMax, int& count, float t[2]) {
    float t0 = tMin, t1 = tMax;
    if (!ClipInFrame(ToBoxFrame(origin - box.centre, box), ToBoxFrame(direction, box), box.baseHalfSize, t0, t1)) {
        count = 0;
        return false;
    }
    t[0] = t0;
    if (t0 < t1) {
        count = 2;
        t[1] = t1;
    } else {
        // A single touching point; t[1] is left unwritten.
        count = 1;
    }
    return true;
}

bool Line2::SlabAARect(const Vector<float>& origin, const Vector<float>& direction, const AARect& rect, float tMin,
                       float tMax, int& count, float t[2], unsigned char axis[2]) {
    float nearT = -FLT_MAX, farT = FLT_MAX;
    count = 0;
    axis[0] = axis[1] = 0;
    const float o[2] = {origin.x, origin.y};
    const float d[2] = {direction.x, direction.y};
    const float lo[2] = {rect.min.x, rect.min.y};
    const float hi[2] = {rect.max.x, rect.max.y};
    for (unsigned char k = 0; k < 2; ++k) {
        // A line parallel to this slab would divide by zero, so it only has to start between the
        // two sides.
        if (d[k] == 0.0f) {
            if (o[k] < lo[k] || o[k] > hi[k])
                return false;
            continue;
        }
        float inverse = 1.0f / d[k];
        float ta = (lo[k] - o[k]) * inverse, tb = (hi[k] - o[k]) * inverse;
        float entry = ta < tb ? ta : tb, exit = ta < tb ? tb : ta;
        // The latest entry and the earliest exit bound the overlap of both slabs. The strict
        // comparison leaves axis 0 when both axes are entered at the same t, as at a corner.
        if (entry > nearT) {
            nearT = entry;
            axis[0] = k;
        }
        if (exit < farT) {
            farT = exit;
            axis[1] = k;
        }
        if (farT < nearT || farT < tMin || nearT > tMax)
            return false;
    }
    t[0] = nearT;
    t[1] = farT;
    count = farT > tMax ? 1 : 2;
    return true;
}

bool Line2::IntersectCircle(const Vector<float>& origin, const Vector<float>& direction, const Circle& circle,
                            int& count, float t[2]) {
    Vector<float> d = origin - circle.centre;
    float c = Dot(d, direction);
    // A quarter of the discriminant of t^2 + 2ct + |d|^2 - r^2, whose leading 1 needs a unit
    // direction. Origin (-5, 0) along x towards radius 3 at (0, 0) gives c = -5, q = 9 and roots 2
    // and 8. Roots may be negative, for a circle behind the origin.
    float q = c * c - (LengthSquared(d) - circle.radius * circle.radius);
    if (q > 0.0f) {
        float root = std::sqrt(q);
        count = 2;
        t[0] = -c - root;
        t[1] = -c + root;
    } else if (q == 0.0f) {
        count = 1;
        t[0] = -c;
    } else {
        count = 0;
    }
    return count > 0;
}

} // namespace KrellixAI::Scene
