#include "engine/graphics/surface/TriangleEngine.h"

#include <cmath>

namespace Vorn {

void TriangleEngine::MakeMatrix(Matrix2& out, float angle, const Vector<float>& scale) {
    float c = std::cos(angle), s = std::sin(angle);
    out.m00 = c * scale.x;
    out.m01 = -s * scale.y;
    out.m10 = s * scale.x;
    out.m11 = c * scale.y;
}

} // namespace Vorn
