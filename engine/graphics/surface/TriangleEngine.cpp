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

void TriangleEngine::ComputeCorners(float corners[4][2], int vx, int vy, int vw, int vh, const Rect& srcRect, int d,
                                    int e, int ox, int oy, const Vector<float>& pivot, uint8_t mirror) {
    int dx = vx - srcRect.x, dy = vy - srcRect.y;
    float left, right, top, bottom;
    if (mirror & 2) {
        left = float(ox + (d - dx)) - pivot.x;
        right = float(ox + (d - dx - vw)) - pivot.x;
    } else {
        left = float(ox + dx) - pivot.x;
        right = float(ox + dx + vw) - pivot.x;
    }
    if (mirror & 1) {
        top = float(oy + (e - dy)) - pivot.y;
        bottom = float(oy + (e - dy - vh)) - pivot.y;
    } else {
        top = float(oy + dy) - pivot.y;
        bottom = float(oy + dy + vh) - pivot.y;
    }
    corners[0][0] = left;
    corners[0][1] = top;
    corners[1][0] = right;
    corners[1][1] = top;
    corners[2][0] = right;
    corners[2][1] = bottom;
    corners[3][0] = left;
    corners[3][1] = bottom;
}

} // namespace Vorn
