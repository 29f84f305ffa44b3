/*
 * Tests a ray with width by growing the target and running the thin ray's yes-or-no test on the
 * grown copy. The area passed in is left unchanged, and no intersection records are made.
 */
#include "game/scene/collisions/ThickRay2.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/Overlap.h"

#include <cmath>

namespace KrellixAI::Scene {

bool ThickRay2::IntersectThick(const BoundingArea& area) const {
    float n = std::sqrt(LengthSquared(direction));
    if (area.kind == AREA_AARECT) {
        const auto& rect = static_cast<const AARect&>(area);
        Vector<float> half = rect.halfSize;
        // Grows each half size by the sideways offset's extent on that axis: direction (3, 4) with
        // thickness 5 adds 4 to x and 3 to y. A zero direction has no sideways, so it skips the
        // division and leaves the size alone.
        if (n != 0.0f)
            half += Vector<float>(thickness * std::fabs(direction.y) / n, thickness * std::fabs(direction.x) / n);
        return Ray2::IntersectAARect(AARect(rect.centre, half), nullptr);
    }
    if (area.kind == AREA_CIRCLE) {
        const auto& circle = static_cast<const Circle&>(area);
        // A circle looks the same from every direction, so its radius grows by the thickness
        // whatever the ray's direction.
        return Ray2::IntersectCircle(Circle(circle.centre, circle.radius + thickness), nullptr);
    }
    return false;
}

void ThickRay2::DebugDraw(unsigned colour, Vorn::Surface* surface) const {
    float length = std::sqrt(LengthSquared(direction));
    Vector<float> unit = direction / length;
    // The full width drawn across the ray; the outer lines sit half of it to either side.
    // Direction must not be zero here.
    Vector<float> side = Vector<float>(-unit.y, unit.x) * thickness;
    Vector<float> along = unit * 25.0f;
    DebugDrawVector(origin, along, colour, surface);
    DebugDrawVector(origin + side * 0.5f, along, colour, surface);
    DebugDrawVector(origin - side * 0.5f, along, colour, surface);
    DebugDrawVector(origin - side * 0.5f, side, colour, surface);
}

} // namespace KrellixAI::Scene
