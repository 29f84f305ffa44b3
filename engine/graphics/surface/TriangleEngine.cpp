#include "engine/graphics/surface/TriangleEngine.h"

#include <cmath>

namespace Vorn {

void TriangleEngine::MakeMatrix(Matrix2& out, float angle, const Vector<float>& scale) {
    // Unturned (most particles) needs no sine and cosine: those of +-0 are exactly 1 and the angle itself.
    const bool unturned = angle == 0.0f;
    const float c = unturned ? 1.0f : std::cos(angle), s = unturned ? angle : std::sin(angle);
    out.m00 = c * scale.x;
    out.m01 = -s * scale.y;
    out.m10 = s * scale.x;
    out.m11 = c * scale.y;
}

} // namespace Vorn
