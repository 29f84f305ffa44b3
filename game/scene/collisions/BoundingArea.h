#pragma once
// Scene::BoundingArea: the common base of the three collision shapes (axis-aligned rectangle, oriented box,
// circle). Every shape answers the same operations; the overlap test dispatches on the other shape's kind code,
// so each pair of kinds has its own exact rule. Shapes are plain values that own nothing; a kind code other than
// the three below makes the tests answer false and SetFrom/Include leave the shape unchanged.
// Main thread only; the tests allocate nothing.

#include "engine/graphics/surface/Vector.h"

#include <memory>

namespace Vorn {
class Surface;
}

namespace KrellixAI::Scene {

enum AreaKind {
    AREA_AARECT = 0,
    AREA_OBB2 = 1,
    AREA_CIRCLE = 2,
};

// The base size an empty shape holds (the most negative finite float).
inline constexpr float kEmptySize = -3.4028235e38f;

class BoundingArea {
public:
    virtual ~BoundingArea() = default;

    virtual bool Intersects(const BoundingArea& other) const = 0;    // the two shapes overlap
    virtual bool Contains(const BoundingArea& other) const = 0;      // other lies wholly inside this one
    virtual bool ContainsPoint(const Vector<float>& p) const = 0;    // p inside or on the boundary
    virtual void SetFrom(const BoundingArea& other) = 0;             // become this kind fitted around other
    virtual void Include(const BoundingArea& other) = 0;             // grow to enclose other as well
    virtual void Clear() = 0;                                        // make empty
    virtual bool IsEmpty() const = 0;
    virtual void SetToPoint(const Vector<float>& p) = 0;             // size zero at p
    virtual void SetPosition(const Vector<float>& p) = 0;            // move the centre, size unchanged
    virtual void SetScale(float s) = 0;                              // set the scale and refit
    virtual void SetRotation(float radians) = 0;                     // set the rotation and refit
    virtual void DebugDraw(unsigned colour, Vorn::Surface* surface) const {}   // outline in scene coordinates

    // A new default shape of the kind (rectangle, empty box, circle); null for any other kind.
    static std::unique_ptr<BoundingArea> Create(int kind);

    int kind;
    Vector<float> centre;
    float scale = 1.0f;
    float rotation = 0.0f;

protected:
    explicit BoundingArea(int areaKind) : kind(areaKind) {}
    BoundingArea(const BoundingArea&) = default;
    BoundingArea& operator=(const BoundingArea&) = default;
};

// The smallest axis-aligned rectangle around area (a circle's centre -+ radius, a box's turned extents).
// False, leaving min and max untouched, for an unknown kind.
bool GetBoundingRect(const BoundingArea& area, Vector<float>& min, Vector<float>& max);
// Whether area has a bounding rectangle with finite corners (false for NaN or infinite parts, or an unknown kind).
bool HasFiniteBounds(const BoundingArea& area);

} // namespace KrellixAI::Scene
