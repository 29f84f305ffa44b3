#pragma once
// The small vector helpers of the steering terms and movers: length, unit vector (zero for a zero vector, so
// coincident points never divide by zero), rotation, and the bounded turn of a look toward a direction.
// Any thread.

#include "engine/graphics/surface/Vector.h"

#include <cmath>

namespace KrellixAI {

inline float Length(const Vector<float>& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

inline Vector<float> Unit(const Vector<float>& v) {
    float length = Length(v);
    return length == 0.0f ? Vector<float>() : v / length;
}

// A positive angle turns +x toward +y.
inline Vector<float> Rotate(const Vector<float>& v, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    return Vector<float>(v.x * c - v.y * s, v.x * s + v.y * c);
}

// Turns v toward the unit direction u by at most limit radians: nearly opposite, to a random side (one draw of
// the game's generator); nearly aligned, unchanged; otherwise by the limit, snapping onto u when that overshoots.
// A zero u turns v by -limit.
Vector<float> TurnToward(const Vector<float>& v, const Vector<float>& u, float limit);

} // namespace KrellixAI
