#pragma once
// Scene::Line2: origin and direction of a line (a point is origin + t x direction), and the line routines shared
// by rays and segments: the Liang-Barsky clip step, boundary and solid clipping in a box's frame, the slab test
// against a rectangle and the line-circle roots. Directions are expected to be unit vectors, so parameters are
// distances (the circle routine relies on it). Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI::Scene {

class AARect;
class Circle;
class OBB2;

class Line2 {
public:
    Line2() = default;
    Line2(const Vector<float>& lineOrigin, const Vector<float>& lineDirection)
        : origin(lineOrigin), direction(lineDirection) {}

    // One Liang-Barsky step on [t0, t1]; false when the interval becomes empty.
    static bool Clip(float denom, float numer, float& t0, float& t1);
    // Clipping of [t0, t1] to the boundary of a rectangle or box: 0 when it misses or crosses no boundary between
    // t0 and t1, else 2 when t0 < t1 afterwards and 1 otherwise.
    static int ClipAARect(const Vector<float>& origin, const Vector<float>& direction, const AARect& rect, float& t0,
                          float& t1);
    static int ClipOBB2(const Vector<float>& origin, const Vector<float>& direction, const OBB2& box, float& t0,
                        float& t1);
    // The part of [tMin, tMax] inside a box: count 2 with t = (entry, exit), or count 1 with t[0].
    static bool ClipSolidOBB2(const Vector<float>& origin, const Vector<float>& direction, const OBB2& box,
                              float tMin, float tMax, int& count, float t[2]);
    // Entry and exit of the line through the rectangle's corners, with the axis (0 x, 1 y) of each; count 1 when
    // the exit lies beyond tMax. The entry may lie before tMin: only an exit before tMin rejects.
    static bool SlabAARect(const Vector<float>& origin, const Vector<float>& direction, const AARect& rect,
                           float tMin, float tMax, int& count, float t[2], unsigned char axis[2]);
    // The roots of the line through the circle: count 2, 1 (tangent) or 0 (false).
    static bool IntersectCircle(const Vector<float>& origin, const Vector<float>& direction, const Circle& circle,
                                int& count, float t[2]);

    Vector<float> origin;
    Vector<float> direction;
};

} // namespace KrellixAI::Scene
