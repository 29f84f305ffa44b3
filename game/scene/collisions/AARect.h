#pragma once
// Scene::AARect: the axis-aligned rectangle (kind 0). min and max always equal centre -+ halfSize; a rotation
// does not turn it but refits its size around the turned base rectangle. The quad tree keeps its cells as these.
// Main thread only.

#include "game/scene/collisions/BoundingArea.h"

namespace KrellixAI::Scene {

class AARect : public BoundingArea {
public:
    AARect();                                                     // empty at (0, 0)
    AARect(float cx, float cy, float hx, float hy);
    AARect(const Vector<float>& centre, const Vector<float>& halfSize);
    explicit AARect(const Vector<float>& size);                   // from (0, 0) to size
    AARect(const AARect& other);                                  // other's centre and current half size
    explicit AARect(const BoundingArea& other);                   // SetFrom(other)
    AARect& operator=(const AARect& other) = default;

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

    // Sets centre, base and current half size at scale 1 and rotation 0, and the corners.
    void Set(const Vector<float>& newCentre, const Vector<float>& newHalfSize);
    void UpdateCorners() { min = centre - halfSize; max = centre + halfSize; }

    static const Vector<float> AXIS_X;
    static const Vector<float> AXIS_Y;

    Vector<float> min;
    Vector<float> max;
    Vector<float> baseHalfSize;
    Vector<float> halfSize;

private:
    void Refit();   // halfSize from baseHalfSize, scale and rotation
};

} // namespace KrellixAI::Scene
