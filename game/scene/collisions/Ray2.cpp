/*
 * Intersects a half line with shapes, writing its points as origin + direction * t with t >= 0.
 * Without a record list the methods use sign tests and inequalities that stop at the first proof
 * of a miss. With a list they obtain the parameters t from slab, clip or line helpers, work out
 * normals and pass both to AppendRecords. The clipping methods use the same parameters to write a
 * segment. Since t counts multiples of direction, it is a distance only when direction has unit
 * length.
 */
#include "game/scene/collisions/Ray2.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Overlap.h"
#include "game/scene/collisions/Segment2.h"

#include <cfloat>
#include <cmath>

namespace KrellixAI::Scene {

namespace {

// A zero vector comes back as zero instead of being divided by its length, so a point at a
// circle's centre gets the normal (0, 0).
Vector<float> Normalised(const Vector<float>& v) {
    float length = std::sqrt(LengthSquared(v));
    return length > 0.0f ? v / length : Vector<float>();
}

} // namespace

bool Ray2::Intersect(const BoundingArea& area, RayHitList* hits) const {
    // The casts are unchecked and rely on kind naming the real class of the area.
    switch (area.kind) {
    case AREA_AARECT: return IntersectAARect(static_cast<const AARect&>(area), hits);
    case AREA_OBB2: return IntersectOBB2(static_cast<const OBB2&>(area), hits);
    case AREA_CIRCLE: return IntersectCircle(static_cast<const Circle&>(area), hits);
    default: return false;
    }
}

void Ray2::AppendRecords(RayHitList& hits, const Vector<float>& base, const float* t, const Vector<float>* normals,
                         int count) const {
    // Records run in parameter order, so cutting the count to one keeps the nearest.
    if ((hits.mode & RayHitList::kFirstOnly) && count > 1)
        count = 1;
    bool withNormals = hits.mode & RayHitList::kNormals;
    for (int i = 0; i < count; ++i)
        hits.records.push_back(RayHit{base + direction * t[i], withNormals ? normals[i] : Vector<float>()});
}

void Ray2::CircleNormals(const Circle& circle, const float* t, int count, Vector<float> normals[2]) const {
    for (int i = 0; i < count; ++i) {
        Vector<float> outward = Normalised(origin + direction * t[i] - circle.centre);
        // The slot decides the sign. When the caller drops an entry behind the origin, the exit
        // moves into slot 0 and gets the outward normal.
        normals[i] = i == 0 ? outward : -outward;
    }
}

bool Ray2::IntersectAARect(const AARect& rect, RayHitList* hits) const {
    const Vector<float>& h = rect.halfSize;
    if (!hits) {
        Vector<float> d = origin - rect.centre;
        const Vector<float>& w = direction;
        // A start outside the slab that moves away or parallel can never enter it. With h.x = 2,
        // d.x = 5 and w.x = 1 the product is 5, a miss; w.x = 0 gives 0, also a miss.
        if (std::fabs(d.x) > h.x && d.x * w.x >= 0.0f)
            return false;
        if (std::fabs(d.y) > h.y && d.y * w.y >= 0.0f)
            return false;
        // The left side is the centre's distance from the line, the right side the rectangle's
        // reach across the line, both multiplied by the length of w, so direction need not be a
        // unit vector. For d = (-5, 1), w = (1, 0) and h = (2, 2) this compares 1 with 2: a hit.
        return std::fabs(w.x * d.y - w.y * d.x) <= std::fabs(w.x) * h.y + std::fabs(w.y) * h.x;
    }
    return SlabRecords(rect, FLT_MAX, *hits);
}

bool Ray2::SlabRecords(const AARect& rect, float tMax, RayHitList& hits) const {
    int count;
    float t[2];
    unsigned char axis[2];
    if (!SlabAARect(origin, direction, rect, 0.0f, tMax, count, t, axis))
        return false;
    // Each normal faces the side of the rectangle where the line starts, for the exit as well.
    Vector<float> normals[2];
    for (int i = 0; i < count; ++i) {
        const Vector<float>& unit = axis[i] == 0 ? AARect::AXIS_X : AARect::AXIS_Y;
        float start = axis[i] == 0 ? origin.x : origin.y, middle = axis[i] == 0 ? rect.centre.x : rect.centre.y;
        normals[i] = start <= middle ? -unit : unit;
    }
    AppendRecords(hits, origin, t, normals, count);
    return true;
}

bool Ray2::IntersectOBB2(const OBB2& box, RayHitList* hits) const {
    Vector<float> u = box.axis, v = box.SecondAxis();
    float a = box.baseHalfSize.x, b = box.baseHalfSize.y;
    if (!hits) {
        Vector<float> d = origin - box.centre;
        const Vector<float>& w = direction;
        float du = Dot(d, u), dv = Dot(d, v), wu = Dot(w, u), wv = Dot(w, v);
        if (std::fabs(du) > a && du * wu >= 0.0f)
            return false;
        if (std::fabs(dv) > b && dv * wv >= 0.0f)
            return false;
        // Turning the frame does not change a cross product, so the left side can stay in world
        // coordinates while the reach uses the components along the box axes.
        return std::fabs(w.x * d.y - w.y * d.x) <= std::fabs(wv) * a + std::fabs(wu) * b;
    }
    int count;
    float t[2];
    if (!ClipSolidOBB2(origin, direction, box, 0.0f, FLT_MAX, count, t))
        return false;
    Vector<float> normals[2];
    for (int i = 0; i < count; ++i)
        normals[i] = t[i] > 0.0f ? -direction : direction;
    AppendRecords(*hits, origin, t, normals, count);
    return true;
}

bool Ray2::IntersectCircle(const Circle& circle, RayHitList* hits) const {
    if (!hits) {
        Vector<float> d = origin - circle.centre;
        const Vector<float>& w = direction;
        float d2 = LengthSquared(d), r2 = circle.radius * circle.radius;
        if (d2 < r2)
            return true;
        float dw = Dot(d, w);
        // From on or outside the circle, a ray that does not approach the centre is a miss.
        // Passing this test also means w is not zero, which the division below needs.
        if (dw >= 0.0f)
            return false;
        float k = 1.0f / LengthSquared(w);
        float b = 2.0f * dw * k;
        // Discriminant of t * t + b * t + (d2 - r2) * k = 0. For d = (-5, 0), w = (1, 0) and
        // radius 3, b = -10 and q = 100 - 64 = 36, so the first crossing is (10 - 6) / 2 = 2.
        float q = b * b - 4.0f * (d2 - r2) * k;
        if (q < 0.0f)
            return false;
        float root = std::sqrt(q);
        float first = std::fmin((-b - root) * 0.5f, (-b + root) * 0.5f);
        return first >= 0.0f;
    }
    int count;
    float t[2];
    if (!Line2::IntersectCircle(origin, direction, circle, count, t))
        return false;
    // The helper solves for the whole line, so crossings behind the origin are removed here: t =
    // {-4, -1} is a miss, and {-1, 3} starts inside and keeps just 3.
    if (count == 2) {
        if (t[1] < 0.0f)
            return false;
        if (t[0] < 0.0f) {
            t[0] = t[1];
            count = 1;
        }
    }
    // A tangent line makes its one record without testing where it lies.
    Vector<float> normals[2];
    CircleNormals(circle, t, count, normals);
    AppendRecords(*hits, origin, t, normals, count);
    return true;
}

bool Ray2::ClipToAARect(const AARect& rect, Segment2* out) const {
    if (!out)
        return false;
    float t0 = 0.0f, t1 = FLT_MAX;
    int result = ClipAARect(origin, direction, rect, t0, t1);
    out->direction = direction;
    out->origin = result == 0 ? origin : origin + direction * t0;
    // With t0 = 2 and t1 = 6 the segment starts two directions along the ray and has length 4. A
    // result other than 2 leaves the far end open.
    out->length = result == 2 ? t1 - t0 : FLT_MAX;
    return result != 0;
}

bool Ray2::ClipToOBB2(const OBB2& box, Segment2* out) const {
    if (!out)
        return false;
    float t0 = 0.0f, t1 = FLT_MAX;
    // Same steps as ClipToAARect with the box's clip routine; the result codes are read alike, so
    // change the two together.
    int result = ClipOBB2(origin, direction, box, t0, t1);
    out->direction = direction;
    out->origin = result == 0 ? origin : origin + direction * t0;
    out->length = result == 2 ? t1 - t0 : FLT_MAX;
    return result != 0;
}

float Ray2::GetReach() const {
    return FLT_MAX;
}

void Ray2::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    float length = std::sqrt(LengthSquared(direction));
    // Needs a direction that is not zero. The arrow is 250 long whatever the direction's length,
    // with a bar of 10 centred across the origin.
    Vector<float> unit = direction / length;
    Vector<float> n(-unit.y, unit.x);
    DebugDrawVector(origin, unit * 250.0f, colour, surface);
    DebugDrawVector(origin - n * 5.0f, n * 10.0f, colour, surface);
}

} // namespace KrellixAI::Scene
