#pragma once
// Vorn::TriangleEngine: the geometry of the transformed blits: the rotation-and-scale matrix and the corners of
// one visible source rectangle relative to the pivot, mirrored as asked. Pure functions, any thread.

#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace Vorn {

class TriangleEngine {
public:
    // m = [cos a * sx, -sin a * sy; sin a * sx, cos a * sy]: scale first, then rotate (clockwise on screen).
    static void MakeMatrix(Matrix2& out, float angle, const Vector<float>& scale);

    // Corners (top-left, top-right, bottom-right, bottom-left of the unmirrored image) of the visible rectangle
    // (vx, vy, vw, vh) of srcRect, relative to the pivot, with the draw offset (ox, oy) and the mirror extents
    // d (width) and e (height). mirror: bit 0 flips vertically, bit 1 horizontally; higher bits are ignored.
    static void ComputeCorners(float corners[4][2], int vx, int vy, int vw, int vh, const Rect& srcRect, int d, int e,
                               int ox, int oy, const Vector<float>& pivot, uint8_t mirror);
};

} // namespace Vorn
