/*
 * Creates shapes by kind code and works out the axis-aligned bounds that let shapes of different
 * kinds be compared. The kind field alone picks the static_cast, so it must match the object's
 * real class.
 */
#include "game/scene/collisions/BoundingArea.h"

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"

#include <cmath>

namespace KrellixAI::Scene {

std::unique_ptr<BoundingArea> BoundingArea::Create(int kind) {
    switch (kind) {
    case AREA_AARECT: return std::make_unique<AARect>();
    case AREA_OBB2: return std::make_unique<OBB2>();
    case AREA_CIRCLE: return std::make_unique<Circle>();
    default: return nullptr;
    }
}

bool GetBoundingRect(const BoundingArea& area, Vector<float>& min, Vector<float>& max) {
    switch (area.kind) {
    case AREA_AARECT: {
        const auto& rect = static_cast<const AARect&>(area);
        // The corners are read as stored, so code that writes centre or halfSize directly must
        // call UpdateCorners first.
        min = rect.min;
        max = rect.max;
        return true;
    }
    case AREA_OBB2: {
        Vector<float> half = static_cast<const OBB2&>(area).BoundingHalfSize();
        min = area.centre - half;
        max = area.centre + half;
        return true;
    }
    case AREA_CIRCLE: {
        float r = static_cast<const Circle&>(area).radius;
        min = area.centre - Vector<float>(r, r);
        max = area.centre + Vector<float>(r, r);
        return true;
    }
    default:
        return false;
    }
}

bool HasFiniteBounds(const BoundingArea& area) {
    Vector<float> min, max;
    // The kind test comes first, so the corners are examined only once they have been filled in.
    return GetBoundingRect(area, min, max) && std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(max.x) &&
           std::isfinite(max.y);
}

} // namespace KrellixAI::Scene
