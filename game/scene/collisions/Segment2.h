#pragma once
// Scene::Segment2: the ray cut at length (0 <= t <= length). The clipping operations use it as their output,
// where length FLT_MAX means no end. Main thread only.

#include "game/scene/collisions/Ray2.h"

namespace KrellixAI::Scene {

class Segment2 : public Ray2 {
public:
    Segment2() = default;
    Segment2(const Vector<float>& segmentOrigin, const Vector<float>& segmentDirection, float segmentLength)
        : Ray2(segmentOrigin, segmentDirection), length(segmentLength) {}

    bool Intersect(const BoundingArea& area, RayHitList* hits) const override;
    void DebugDraw(unsigned colour, Vorn::Surface* surface) const override;
    float GetReach() const override { return length; }

    bool IntersectAARect(const AARect& rect, RayHitList* hits) const;
    // Records against a box always carry all points and normals (-direction before the midpoint, +direction
    // after it), whatever the list's mode.
    bool IntersectOBB2(const OBB2& box, RayHitList* hits) const;
    bool IntersectCircle(const Circle& circle, RayHitList* hits) const;

    float length = 0.0f;

private:
    // The separating-axis test of the segment against a box frame (axis u, half sizes (a, b)).
    bool Crosses(const Vector<float>& centre, const Vector<float>& u, const Vector<float>& half) const;
};

} // namespace KrellixAI::Scene
