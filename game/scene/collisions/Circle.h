#pragma once
// Scene::Circle: the circle (kind 2). The tests use the current radius (baseRadius x scale); rotation is
// neither set nor read. Main thread only.

#include "game/scene/collisions/BoundingArea.h"

namespace KrellixAI::Scene {

class Circle : public BoundingArea {
public:
    Circle();                                       // empty at (0, 0)
    Circle(const Vector<float>& centre, float r);
    Circle(float x, float y, float r);
    explicit Circle(float r);                       // at (0, 0)
    Circle(const Circle& other);                    // other's centre and current radius
    explicit Circle(const BoundingArea& other);     // SetFrom(other)
    Circle& operator=(const Circle& other) = default;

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

    // Base and current radius r at scale 1.
    void SetRadius(float r) { baseRadius = r; radius = r; scale = 1.0f; }

    float baseRadius;
    float radius;
};

} // namespace KrellixAI::Scene
