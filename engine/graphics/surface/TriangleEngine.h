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
    // Inline: every rotated sprite, particle and floor mark runs it.
    static void ComputeCorners(float corners[4][2], int vx, int vy, int vw, int vh, const Rect& srcRect, int d, int e,
                               int ox, int oy, const Vector<float>& pivot, uint8_t mirror);
};

inline void TriangleEngine::ComputeCorners(float corners[4][2], int vx, int vy, int vw, int vh, const Rect& srcRect,
                                           int d, int e, int ox, int oy, const Vector<float>& pivot, uint8_t mirror) {
    // One axis: the visible span's first and last edge from the offset into the picture, or, mirrored, from the
    // far extent back.
    auto span = [](int offset, int into, int size, int extent, bool mirrored, float pivotAt, float& first,
                   float& last) {
        const int start = mirrored ? extent - into : into;
        const int end = mirrored ? start - size : start + size;
        first = float(offset + start) - pivotAt;
        last = float(offset + end) - pivotAt;
    };
    float left, right, top, bottom;
    span(ox, vx - srcRect.x, vw, d, (mirror & 2) != 0, pivot.x, left, right);
    span(oy, vy - srcRect.y, vh, e, (mirror & 1) != 0, pivot.y, top, bottom);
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
