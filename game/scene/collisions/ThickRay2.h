#pragma once
// Scene::ThickRay2: a ray swept sideways by thickness. Its Intersect ignores the thickness; IntersectThick widens
// the shape instead (rectangles and circles only). Main thread only.

#include "game/scene/collisions/Ray2.h"

namespace KrellixAI::Scene {

class ThickRay2 : public Ray2 {
public:
    ThickRay2() = default;
    ThickRay2(const Vector<float>& rayOrigin, const Vector<float>& rayDirection, float rayThickness)
        : Ray2(rayOrigin, rayDirection), thickness(rayThickness) {}

    void DebugDraw(unsigned colour, Vorn::Surface* surface) const override;
    // The ray against the shape grown by the thickness; false for boxes and unknown kinds.
    bool IntersectThick(const BoundingArea& area) const;

    float thickness = 0.0f;
};

} // namespace KrellixAI::Scene
