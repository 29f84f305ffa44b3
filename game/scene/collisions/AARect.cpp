/*
 * Keeps an axis-aligned rectangle as a centre, a base half size and a current half size, with the
 * corners min and max cached for the tests. Constructors, SetFrom, Include, Clear and SetToPoint
 * bring in a new size through Set, which puts scale back to 1 and rotation to 0. SetScale and
 * SetRotation store their value and call Refit, which starts from the base size, so repeated calls
 * do not add up.
 */
#include "game/scene/collisions/AARect.h"

#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Overlap.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI::Scene {

const Vector<float> AARect::AXIS_X(1.0f, 0.0f);
const Vector<float> AARect::AXIS_Y(0.0f, 1.0f);

AARect::AARect() : BoundingArea(AREA_AARECT) {
    Clear();
}

AARect::AARect(float cx, float cy, float hx, float hy) : AARect(Vector<float>(cx, cy), Vector<float>(hx, hy)) {}

AARect::AARect(const Vector<float>& newCentre, const Vector<float>& newHalfSize) : BoundingArea(AREA_AARECT) {
    Set(newCentre, newHalfSize);
}

AARect::AARect(const Vector<float>& size) : AARect(size * 0.5f, size * 0.5f) {}

// The copy takes the current half size as its new base: half (2, 1) at scale 3 is copied as base
// (6, 3) at scale 1. Assignment keeps base, scale and rotation as they are.
AARect::AARect(const AARect& other) : AARect(other.centre, other.halfSize) {}

AARect::AARect(const BoundingArea& other) : BoundingArea(AREA_AARECT) {
    // Gives a zero-size rectangle at (0, 0) first, because SetFrom changes nothing for an unknown
    // kind.
    Set(Vector<float>(), Vector<float>());
    SetFrom(other);
}

void AARect::Set(const Vector<float>& newCentre, const Vector<float>& newHalfSize) {
    centre = newCentre;
    baseHalfSize = newHalfSize;
    halfSize = newHalfSize;
    scale = 1.0f;
    rotation = 0.0f;
    UpdateCorners();
}

bool AARect::Intersects(const BoundingArea& other) const {
    switch (other.kind) {
    case AREA_AARECT: return OverlapRectRect(*this, static_cast<const AARect&>(other));
    case AREA_CIRCLE: return OverlapRectCircle(*this, static_cast<const Circle&>(other));
    case AREA_OBB2: {
        OBB2 asBox;
        asBox.SetFrom(*this);
        return OverlapBoxBox(static_cast<const OBB2&>(other), asBox);
    }
    default: return false;
    }
}

bool AARect::Contains(const BoundingArea& other) const {
    Vector<float> otherMin, otherMax;
    if (!GetBoundingRect(other, otherMin, otherMax))
        return false;
    // Touching edges count as inside, so a non-empty rectangle contains itself.
    return otherMin.x >= min.x && otherMin.y >= min.y && otherMax.x <= max.x && otherMax.y <= max.y;
}

bool AARect::ContainsPoint(const Vector<float>& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
}

void AARect::SetFrom(const BoundingArea& other) {
    switch (other.kind) {
    case AREA_AARECT: Set(other.centre, static_cast<const AARect&>(other).halfSize); break;
    case AREA_CIRCLE: {
        float r = static_cast<const Circle&>(other).radius;
        Set(other.centre, Vector<float>(r, r));
        break;
    }
    case AREA_OBB2: Set(other.centre, static_cast<const OBB2&>(other).BoundingHalfSize()); break;
    default: break;
    }
}

void AARect::Include(const BoundingArea& other) {
    if (IsEmpty()) {
        SetFrom(other);
        return;
    }
    Vector<float> otherMin, otherMax;
    if (!GetBoundingRect(other, otherMin, otherMax))
        return;
    Vector<float> newMin(std::min(min.x, otherMin.x), std::min(min.y, otherMin.y));
    Vector<float> newMax(std::max(max.x, otherMax.x), std::max(max.y, otherMax.y));
    // Corners (0, 0)-(2, 2) joined with (4, -2)-(6, 0) give (0, -2)-(6, 2), so centre (3, 0) and
    // half size (3, 2).
    Set((newMax + newMin) * 0.5f, (newMax - newMin) * 0.5f);
}

void AARect::Clear() {
    // The centre survives. The negative half size puts min above max, so ContainsPoint fails for
    // ordinary points.
    Set(centre, Vector<float>(kEmptySize, kEmptySize));
}

bool AARect::IsEmpty() const {
    return baseHalfSize.x == kEmptySize && baseHalfSize.y == kEmptySize;
}

void AARect::SetToPoint(const Vector<float>& p) {
    Set(p, Vector<float>());
}

void AARect::SetPosition(const Vector<float>& p) {
    Vector<float> move = p - centre;
    min += move;
    max += move;
    centre = p;
}

void AARect::SetScale(float s) {
    scale = s;
    Refit();
}

void AARect::SetRotation(float radians) {
    rotation = radians;
    Refit();
}

void AARect::Refit() {
    float c = std::cos(rotation), s = std::sin(rotation);
    float x = baseHalfSize.x, y = baseHalfSize.y;
    // The extent per axis is the larger reach of the two turned half diagonals (x, y) and (x, -y).
    // Base (4, 2) at a quarter turn and scale 1 becomes (2, 4).
    halfSize.x = scale * std::max(std::fabs(c * x + s * y), std::fabs(c * x - s * y));
    halfSize.y = scale * std::max(std::fabs(-s * x + c * y), std::fabs(-s * x - c * y));
    UpdateCorners();
}

void AARect::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    DebugDrawBox(centre, Vector<float>(halfSize.x, 0.0f), Vector<float>(0.0f, halfSize.y), colour, surface);
}

} // namespace KrellixAI::Scene
