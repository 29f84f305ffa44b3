/*
 * Draws a series of transformed pictures while doing the costly work as seldom as it can. Blit
 * asks Find for the geometry of a picture, pivot and mirror, which Place and Prepare work out on a
 * miss. A whole picture then goes to BlitPrepared, which calls SetUp when the batcher's state does
 * not fit and writes one quad; the rest go through the target's own blit. Entries are matched by
 * the picture's address, so a later change to its size or texture goes unnoticed.
 */
#include "engine/graphics/surface/TransformedRun.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/SurfaceBatcher.h"
#include "engine/graphics/surface/TriangleEngine.h"

#include <cstdint>
#include <cstring>

namespace Vorn {

void TransformedRun::Place(Placed& placed, const Surface* src, const Vector<float>& pivot, uint8_t mirror) {
    placed.src = src;
    placed.pivot = pivot;
    placed.mirror = mirror;
    // When Prepare fails, quad keeps its earlier contents, so inPieces must be checked before quad
    // is used.
    placed.inPieces = !Prepare(placed.quad, src, pivot, mirror);
}

bool TransformedRun::Prepare(Prepared& prepared, const Surface* src, const Vector<float>& pivot, uint8_t mirror) {
    const PixelData* texture = src->pixelData.Get();
    if (src->pieces || !texture)
        return false;
    prepared.texture = texture;
    prepared.keyFlag = src->flags & Surface::FLAG_COLOR_KEY;
    // As Surface::Transformed works out a picture without pieces.
    const Rect whole{0, 0, src->width, src->height};
    TriangleEngine::ComputeCorners(prepared.corners, whole.x, whole.y, whole.w, whole.h, whole, whole.w, whole.h,
                                   src->offsetX, src->offsetY, pivot, mirror);
    for (int pair = 0; pair < 2; ++pair) {
        for (int lane = 0; lane < 4; ++lane) {
            // Each corner value is stored twice: pairX[0] holds the x of corners 0, 0, 1, 1 and
            // pairX[1] that of 2, 2, 3, 3. One multiplication by a matrix column then serves the x
            // and y of two corners.
            prepared.pairX[pair][lane] = prepared.corners[2 * pair + lane / 2][0];
            prepared.pairY[pair][lane] = prepared.corners[2 * pair + lane / 2][1];
        }
    }
    const float tw = texture->texelWidth, th = texture->texelHeight;
    const float u0 = float(whole.x + src->texelX), v0 = float(whole.y + src->texelY);
    const float u1 = u0 + float(whole.w), v1 = v0 + float(whole.h);
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        prepared.texels[i][0] = uv[i][0] * tw;
        prepared.texels[i][1] = uv[i][1] * th;
    }
    return true;
}

const TransformedRun::Placed& TransformedRun::Find(Surface* src, const Vector<float>& pivot, uint8_t mirror) {
    // Fibonacci hashing of the picture's address, mirror added: the few pictures of a floor spread over the table.
    const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(src)) + mirror;
    // Keeps the top 6 bits of the product, a slot from 0 to 63. The pivot is not hashed, so one
    // picture with several pivots starts at the same slot and spreads over the next ones.
    const std::size_t home = std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kPlaceBits));
    for (int probe = 0; probe < kProbes; ++probe) {
        // The probe wraps round: from home 62 it tries 62, 63, 0 and 1.
        Placed& placed = places[(home + std::size_t(probe)) % kPlaces];
        if (placed.src == src && placed.mirror == mirror && placed.pivot.x == pivot.x && placed.pivot.y == pivot.y)
            return placed;
        // Slots are never emptied, so a free one proves that the entry is not stored further on.
        if (!placed.src) {
            Place(placed, src, pivot, mirror);
            return placed;
        }
    }
    // All four slots hold other entries: the one at home is overwritten, so a returned reference
    // holds only until the next Find.
    Placed& placed = places[home];
    Place(placed, src, pivot, mirror);
    return placed;
}

bool TransformedRun::SetUp(Surface* src, const PixelData* srcTexture, int srcKeyFlag, uint8_t alpha) {
    if (InForce(srcTexture, srcKeyFlag, alpha))
        return true;
    // Set before BeginTextured, whose state depends on whether the picture is opaque.
    src->alpha = alpha;
    batcher = target->BeginTextured(src, 0, true);
    // The null batcher makes InForce fail, so the next picture tries the set-up again.
    if (!batcher)
        return false;
    texture = srcTexture;
    opaque = alpha == 255;
    keyFlag = srcKeyFlag;
    return true;
}

void TransformedRun::Blit(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                          uint8_t mirror, uint8_t alpha) {
    const Placed& placed = Find(src, pivot, mirror);
    if (placed.inPieces) {
        // An atlas picture in pieces (or one without pixels) takes the blit's own path, which sets the batcher
        // up for itself.
        src->alpha = alpha;
        // Forgets the set-up, as the blit below changes the batcher's state; the next prepared
        // picture makes it anew.
        batcher = nullptr;
        target->BlitTransformed(src, x, y, m, pivot, mirror, Rect{0, 0, src->width, src->height});
        return;
    }
    BlitPrepared(src, placed.quad, m, x, y, alpha);
}

} // namespace Vorn
