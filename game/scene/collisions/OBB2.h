#pragma once
// Scene::OBB2: the oriented box (kind 1). Its owners set centre, scale and baseHalfSize and then SetRotation,
// which derives axis (u; the second axis is v = (-u.y, u.x)) and corner (the scaled, turned half diagonal, used
// only for the bounding rectangle). The overlap tests, point-free drawing and ray clipping use the unscaled
// baseHalfSize; a box never contains anything and never grows by Include. Main thread only.

#include "game/scene/collisions/BoundingArea.h"

namespace KrellixAI::Scene {

class OBB2 : public BoundingArea {
public:
    OBB2();                                          // empty: half sizes and corner -FLT_MAX, axis (0, 0)
    OBB2(const OBB2& other) = default;
    OBB2& operator=(const OBB2& other) = default;

    bool Intersects(const BoundingArea& other) const override;
    bool Contains(const BoundingArea& other) const override;
    bool ContainsPoint(const Vector<float>& p) const override;
    void SetFrom(const BoundingArea& other) override;
    void Include(const BoundingArea& other) override;
    void Clear() override;
    bool IsEmpty() const override;
    void SetToPoint(const Vector<float>& p) override;
    void SetPosition(const Vector<float>& p) override;
    void SetScale(float s) override;
    void SetRotation(float radians) override;
    void DebugDraw(unsigned colour, Vorn::Surface* surface) const override;

    // Becomes the box swept from start along edge and across width towards the normal (-edge.y, edge.x), at
    // scale 1; returns that side vector (width long, (0, 0) for a zero edge).
    Vector<float> SetSpan(const Vector<float>& start, const Vector<float>& edge, float width);

    Vector<float> SecondAxis() const { return Vector<float>(-axis.y, axis.x); }
    // Half size of the smallest axis-aligned rectangle around the turned, scaled box.
    Vector<float> BoundingHalfSize() const;

    static const Vector<float> UNIT_X;
    static const Vector<float> UNIT_Y;

    Vector<float> baseHalfSize;
    Vector<float> corner;
    Vector<float> axis;
};

} // namespace KrellixAI::Scene
