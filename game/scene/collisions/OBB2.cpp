/*
 * Keeps an oriented box as a centre, an unscaled base half size, a scale and a rotation, plus the
 * axis and corner derived from them. SetRotation is where both are worked out from the base size,
 * and SetScale and SetSpan end in it. Code that writes baseHalfSize, scale or rotation directly
 * must call it afterwards.
 */
#include "game/scene/collisions/OBB2.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/Overlap.h"

#include <cmath>

namespace KrellixAI::Scene {

const Vector<float> OBB2::UNIT_X(1.0f, 0.0f);
const Vector<float> OBB2::UNIT_Y(0.0f, 1.0f);

namespace {

inline Vector<float> Rotate(const Vector<float>& p, float c, float s) {
    return Vector<float>(c * p.x - s * p.y, s * p.x + c * p.y);
}

} // namespace

// The axis stays (0, 0) until SetFrom, SetRotation or SetSpan gives it a direction.
OBB2::OBB2()
    : BoundingArea(AREA_OBB2), baseHalfSize(kEmptySize, kEmptySize), corner(kEmptySize, kEmptySize), axis() {}

bool OBB2::Intersects(const BoundingArea& other) const {
    switch (other.kind) {
    case AREA_AARECT: return OverlapBoxRect(*this, static_cast<const AARect&>(other));
    case AREA_OBB2: return OverlapBoxBox(*this, static_cast<const OBB2&>(other));
    case AREA_CIRCLE: return OverlapBoxCircle(*this, static_cast<const Circle&>(other));
    default: return false;
    }
}

bool OBB2::Contains(const BoundingArea&) const {
    return false;
}

bool OBB2::ContainsPoint(const Vector<float>& p) const {
    Vector<float> d = p - centre;
    // Projects the offset onto both box axes, so the point is compared with plain half sizes; the
    // edge counts as inside.
    return std::fabs(Dot(d, axis)) <= scale * baseHalfSize.x && std::fabs(Dot(d, SecondAxis())) <= scale * baseHalfSize.y;
}

void OBB2::SetFrom(const BoundingArea& other) {
    Vector<float> half;
    switch (other.kind) {
    // Another box is copied whole, with its scale and rotation.
    case AREA_OBB2: *this = static_cast<const OBB2&>(other); return;
    case AREA_AARECT: half = static_cast<const AARect&>(other).halfSize; break;
    case AREA_CIRCLE: {
        float r = static_cast<const Circle&>(other).radius;
        half = Vector<float>(r, r);
        break;
    }
    default: return;
    }
    centre = other.centre;
    scale = other.scale;
    // The half size taken from a rectangle is already fitted around its rotation, so the box
    // starts unturned.
    rotation = 0.0f;
    corner = half;
    // Divides the scale out again, so that scale x base gives the current size: half size 6 at
    // scale 2 is stored as base 3.
    baseHalfSize = corner * (1.0f / scale);
    axis = UNIT_X;
}

void OBB2::Include(const BoundingArea&) {}

void OBB2::Clear() {
    baseHalfSize = Vector<float>(kEmptySize, kEmptySize);
    corner = baseHalfSize;
    rotation = 0.0f;
    scale = 1.0f;
}

bool OBB2::IsEmpty() const {
    return baseHalfSize.x == kEmptySize && baseHalfSize.y == kEmptySize;
}

void OBB2::SetToPoint(const Vector<float>& p) {
    centre = p;
    baseHalfSize = Vector<float>();
    corner = Vector<float>();
    scale = 1.0f;
    rotation = 0.0f;
}

void OBB2::SetPosition(const Vector<float>& p) {
    // Axis and corner are relative to the centre, so a move needs no refit.
    centre = p;
}

void OBB2::SetScale(float s) {
    scale = s;
    SetRotation(rotation);
}

void OBB2::SetRotation(float radians) {
    rotation = radians;
    float c = std::cos(radians), s = std::sin(radians);
    // Starts from the base size, so turns do not add up. Base (4, 2) at a quarter turn and scale 1
    // gives corner (-2, 4) and axis (0, 1).
    corner = Rotate(baseHalfSize, c, s) * scale;
    axis = Rotate(UNIT_X, c, s);
}

Vector<float> OBB2::SetSpan(const Vector<float>& start, const Vector<float>& edge, float width) {
    Vector<float> normal(-edge.y, edge.x);
    float length = std::sqrt(LengthSquared(normal));
    // The normal is as long as the edge, so width / length makes it width long; a zero edge would
    // divide by zero.
    Vector<float> side = length == 0.0f ? Vector<float>() : normal * (width / length);
    // Start (0, 0), edge (4, 0) and width 2 give side (0, 2), centre (2, 1) and base half size (2,
    // 1).
    centre = start + (edge + side) * 0.5f;
    baseHalfSize = Vector<float>(length * 0.5f, width * 0.5f);
    scale = 1.0f;
    // Comes last because SetRotation reads the base size and scale set above.
    SetRotation(std::atan2(edge.y, edge.x));
    return side;
}

Vector<float> OBB2::BoundingHalfSize() const {
    // The larger of the two turned half diagonals per axis: a |u.x| + b |v.x| and a |u.y| + b |v.y|.
    float a = baseHalfSize.x, b = baseHalfSize.y;
    return Vector<float>(scale * (a * std::fabs(axis.x) + b * std::fabs(axis.y)),
                         scale * (a * std::fabs(axis.y) + b * std::fabs(axis.x)));
}

void OBB2::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    DebugDrawBox(centre, axis * baseHalfSize.x, SecondAxis() * baseHalfSize.y, colour, surface);
}

} // namespace KrellixAI::Scene
