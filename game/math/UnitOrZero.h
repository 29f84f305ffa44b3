#pragma once
// The unit vector of v, or (0, 0) for a zero vector: a push or a turn along no direction is none.

#include "engine/graphics/surface/Vector.h"

#include <cmath>

namespace KrellixAI {

inline Vector<float> UnitOrZero(const Vector<float>& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? v * (1.0f / length) : Vector<float>();
}

} // namespace KrellixAI
