#pragma once
// Scene::Ray2: the half line t >= 0, the game's line-of-sight and shot-tracing primitive. Against a shape it
// answers either yes or no (no record list: separating-axis inequalities, no division but in the circle test)
// or appends intersection records to a list; it also clips itself to a rectangle or box as a segment.
// Segment2 and ThickRay2 derive it. Owners set origin, direction and length directly. Main thread only.

#include "game/scene/collisions/Line2.h"
#include "game/scene/collisions/RayHit.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI::Scene {

class BoundingArea;
class Segment2;

class Ray2 : public Line2 {
public:
    Ray2() = default;
    Ray2(const Vector<float>& rayOrigin, const Vector<float>& rayDirection) : Line2(rayOrigin, rayDirection) {}
    virtual ~Ray2() = default;

    // Dispatches on the area's kind; false for an unknown kind. With hits, appends records and answers whether
    // the line meets the shape; without, the yes-or-no test.
    virtual bool Intersect(const BoundingArea& area, RayHitList* hits) const;
    // The part of the ray inside the rectangle or box, as a segment (length FLT_MAX: no end); false, with the ray
    // itself written, when it crosses no boundary; false at once for a null output.
    virtual bool ClipToAARect(const AARect& rect, Segment2* out) const;
    virtual bool ClipToOBB2(const OBB2& box, Segment2* out) const;
    virtual void DebugDraw(unsigned colour, Vorn::Surface* surface) const;
    // How far along the direction the line reaches: FLT_MAX for a ray.
    virtual float GetReach() const;

    bool IntersectAARect(const AARect& rect, RayHitList* hits) const;
    bool IntersectOBB2(const OBB2& box, RayHitList* hits) const;
    bool IntersectCircle(const Circle& circle, RayHitList* hits) const;

protected:
    // Appends the records at parameters t (measured from base along direction), cut to one by mode bit 1.
    // normals[i] is used only with mode bit 0.
    void AppendRecords(RayHitList& hits, const Vector<float>& base, const float* t, const Vector<float>* normals,
                       int count) const;
    // Records of the slab test against a rectangle over [0, tMax].
    bool SlabRecords(const AARect& rect, float tMax, RayHitList& hits) const;
    // Normals of line-circle records: outward at the first, inward at the second.
    void CircleNormals(const Circle& circle, const float* t, int count, Vector<float> normals[2]) const;
};

} // namespace KrellixAI::Scene
