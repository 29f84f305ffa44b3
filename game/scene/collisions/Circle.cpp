/*
 * Keeps a circle as a centre, a base radius and the current radius that the tests read. SetFrom,
 * Include, Clear and SetToPoint go through SetRadius, which makes both radii equal and the scale
 * 1, while SetScale derives the current radius from the base. Rectangles and boxes are taken in by
 * the circle through their corners.
 */
#include "game/scene/collisions/Circle.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Overlap.h"

#include <cmath>

namespace KrellixAI::Scene {

namespace {

// The circle through the corners of a rectangle or of a box's bounding rectangle; false for other kinds.
bool CornerCircle(const BoundingArea& area, float& r) {
    Vector<float> half;
    if (area.kind == AREA_AARECT)
        half = static_cast<const AARect&>(area).halfSize;
    else if (area.kind == AREA_OBB2)
        half = static_cast<const OBB2&>(area).BoundingHalfSize();
    else
        return false;
    // Half size (3, 4) gives radius 5.
    r = std::sqrt(LengthSquared(half));
    return true;
}

} // namespace

Circle::Circle() : Circle(0.0f, 0.0f, kEmptySize) {}

Circle::Circle(const Vector<float>& newCentre, float r) : BoundingArea(AREA_CIRCLE), baseRadius(r), radius(r) {
    centre = newCentre;
}

Circle::Circle(float x, float y, float r) : Circle(Vector<float>(x, y), r) {}

Circle::Circle(float r) : Circle(Vector<float>(), r) {}

// The current radius becomes the base of the copy, at scale 1.
Circle::Circle(const Circle& other) : Circle(other.centre, other.radius) {}

Circle::Circle(const BoundingArea& other) : Circle(Vector<float>(), 0.0f) {
    SetFrom(other);
}

bool Circle::Intersects(const BoundingArea& other) const {
    switch (other.kind) {
    case AREA_AARECT: return OverlapRectCircle(static_cast<const AARect&>(other), *this);
    case AREA_OBB2: return OverlapBoxCircle(static_cast<const OBB2&>(other), *this);
    case AREA_CIRCLE: return OverlapCircleCircle(*this, static_cast<const Circle&>(other));
    default: return false;
    }
}

bool Circle::Contains(const BoundingArea& other) const {
    if (other.kind == AREA_CIRCLE) {
        float R = static_cast<const Circle&>(other).radius;
        // Must come before the squared test, which loses the sign: radius 2 against R 5 would
        // square to the same 9 as radius 5 against R 2.
        if (radius < R)
            return false;
        return LengthSquared(other.centre - centre) <= (radius - R) * (radius - R);
    }
    Vector<float> half;
    if (other.kind == AREA_AARECT)
        half = static_cast<const AARect&>(other).halfSize;
    else if (other.kind == AREA_OBB2)
        half = static_cast<const OBB2&>(other).BoundingHalfSize();
    else
        return false;
    // The far corner of the rectangle decides.
    Vector<float> d = other.centre - centre;
    // Each half size is added away from this centre. Offset (3, -1) with half size (1, 2) gives
    // the far corner (4, -3), at distance 5, which just fits a radius of 5.
    Vector<float> e(d.x > 0.0f ? d.x + std::fabs(half.x) : d.x - std::fabs(half.x),
                    d.y > 0.0f ? d.y + std::fabs(half.y) : d.y - std::fabs(half.y));
    return LengthSquared(e) <= radius * radius;
}

bool Circle::ContainsPoint(const Vector<float>& p) const {
    return LengthSquared(p - centre) <= radius * radius;
}

void Circle::SetFrom(const BoundingArea& other) {
    float r;
    if (other.kind == AREA_CIRCLE)
        r = static_cast<const Circle&>(other).radius;
    else if (!CornerCircle(other, r))
        return;
    centre = other.centre;
    SetRadius(r);
}

void Circle::Include(const BoundingArea& other) {
    float R;
    if (other.kind == AREA_CIRCLE)
        R = static_cast<const Circle&>(other).radius;
    else if (!CornerCircle(other, R))
        return;
    Vector<float> C = other.centre;
    float d2 = LengthSquared(C - centre);
    float g = radius - R;
    // The radii differ by at least the distance between the centres. Equal centres end here too,
    // so the division by distance below does not meet zero.
    if (g * g >= d2) {
        // One circle already holds the other.
        if (g < 0.0f) {
            // A negative g means the other circle is the larger one, so this one takes its place.
            centre = C;
            SetRadius(R);
        }
        return;
    }
    float distance = std::sqrt(d2);
    // Half of what the enclosing circle needs beyond this one. With radius 3, R 1 and distance 6,
    // g is 2 and k is 2: the centre moves 2 towards C and the radius becomes 5.
    float k = (distance - g) * 0.5f;
    centre += (C - centre) * (k / distance);
    // Grows the base radius, so at a scale other than 1 the result is not the enclosing circle.
    SetRadius(baseRadius + k);
}

void Circle::Clear() {
    SetRadius(kEmptySize);
}

bool Circle::IsEmpty() const {
    return baseRadius == kEmptySize;
}

void Circle::SetToPoint(const Vector<float>& p) {
    centre = p;
    SetRadius(0.0f);
}

void Circle::SetPosition(const Vector<float>& p) {
    centre = p;
}

void Circle::SetScale(float s) {
    scale = s;
    // Taken from the base radius, so base 4 at scale 2 and then 3 ends at 12, not 24.
    radius = baseRadius * s;
}

void Circle::SetRotation(float) {}

void Circle::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    DebugDrawCircle(centre, radius, colour, surface);
}

} // namespace KrellixAI::Scene
