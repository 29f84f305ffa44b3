#pragma once
// Vorn::Matrix2: a 2 x 2 float matrix (m00, m01, m10, m11); a point (cx, cy) maps to
// (m00 cx + m01 cy, m10 cx + m11 cy). The transformed blits place corners with it.

namespace Vorn {

struct Matrix2 {
    float m00 = 1.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 1.0f;
};

} // namespace Vorn
