#pragma once
// The pairwise overlap rules behind BoundingArea::Intersects, one per pair of kinds. Touching counts as overlap
// except between two rectangles and between two circles. Boxes use their unscaled base half sizes. No
// allocation, no division; the circle rules stop as soon as the partial distance exceeds the radius.
// Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI::Scene {

class AARect;
class Circle;
class OBB2;

bool OverlapRectRect(const AARect& a, const AARect& b);
bool OverlapCircleCircle(const Circle& a, const Circle& b);
bool OverlapRectCircle(const AARect& rect, const Circle& circle);
bool OverlapBoxCircle(const OBB2& box, const Circle& circle);
// Separating axes for two boxes given by centre, first unit axis and half sizes along (u, v).
bool OverlapBoxBox(const Vector<float>& centreA, const Vector<float>& axisA, const Vector<float>& halfA,
                   const Vector<float>& centreB, const Vector<float>& axisB, const Vector<float>& halfB);
bool OverlapBoxBox(const OBB2& a, const OBB2& b);
// The box asks about a rectangle: the rectangle as a box on the world axes with its half size over its scale.
bool OverlapBoxRect(const OBB2& box, const AARect& rect);

inline float Dot(const Vector<float>& a, const Vector<float>& b) { return a.x * b.x + a.y * b.y; }
inline float LengthSquared(const Vector<float>& a) { return a.x * a.x + a.y * a.y; }

} // namespace KrellixAI::Scene
