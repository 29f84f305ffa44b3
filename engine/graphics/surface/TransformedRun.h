#pragma once
// Vorn::TransformedRun: a long run of turned whole pictures drawn onto one target, each exactly as
// Surface::BlitTransformed draws it (the same vertices, in the same order, in the same GL state), with the
// picture's alpha given for each. A floor of thousands of marks a frame then costs little more than a quad per
// mark: the batcher is set up again only when the run meets another texture, colour key or opacity, and the
// corners and texels of a picture, mirror and pivot are worked out the first time the run meets them.
//
// The run keeps that set-up and what it worked out, so while it is used nothing else may draw on the batcher
// and the pictures it met must not change: make one, blit the run, let it go. Main (GL) thread.
//
// A picture drawn frame after frame (a floor mark) can be prepared once, its quad and texels kept by the caller,
// so that each frame's blit of it looks nothing up.

#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/PreparedQuad.h"
#include "engine/graphics/surface/SurfaceBatcher.h"
#include "engine/graphics/surface/Vector.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vorn {

class TransformedRun {
public:
    explicit TransformedRun(Surface* target) : target(target) {}
    TransformedRun(const TransformedRun&) = delete;
    TransformedRun& operator=(const TransformedRun&) = delete;

    // What src->alpha = alpha (left set, as it would be) and then
    // target->BlitTransformed(src, x, y, m, pivot, mirror, Rect{0, 0, src->width, src->height}) draw.
    void Blit(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot, uint8_t mirror,
              uint8_t alpha);

    // What the run works out the first time it meets a picture, mirror and pivot.
    using Prepared = PreparedQuad;
    // False, and nothing prepared, for a picture that takes the blit's own path (in pieces or without pixels):
    // Blit draws those.
    static bool Prepare(Prepared& prepared, const Surface* src, const Vector<float>& pivot, uint8_t mirror);
    // What Blit(src, x, y, m, pivot, mirror, alpha) draws, for the quad Prepare made of src, pivot and mirror.
    // Inline: a floor draws tens of thousands a frame.
    void BlitPrepared(Surface* src, const Prepared& prepared, const Matrix2& m, float x, float y, uint8_t alpha);

    // For a caller that writes many prepared quads into the batcher's room itself (QuadsRoom): the set-up
    // BlitPrepared makes for src at that alpha (true when in force, false when the batcher cannot be set up;
    // src->alpha is then set only if the set-up changed), the batcher it made, and the four vertices BlitPrepared
    // writes. The caller sets src->alpha as BlitPrepared would before it lets the run go.
    bool SetUpFor(Surface* src, const Prepared& prepared, uint8_t alpha) {
        return InForce(prepared.texture, prepared.keyFlag, alpha) ||
               SetUp(src, prepared.texture, prepared.keyFlag, alpha);
    }
    OpenGLBatcher* Batcher() const { return batcher; }
    static void WriteQuad(Vertex* out, const Prepared& prepared, const Matrix2& m, float x, float y, uint32_t colour);
#if defined(__SSE2__)
    // The same from the turn's columns and the place as lanes: {m00, m10, m00, m10}, {m01, m11, m01, m11} and
    // {x, y, x, y}.
    static void WriteQuad(Vertex* out, const Prepared& prepared, __m128 turnX, __m128 turnY, __m128 place,
                          uint32_t colour);
#endif

private:
    // A picture, mirror and pivot as the run met them: the quad's corners about the pivot and its texels.
    struct Placed {
        const Surface* src = nullptr;
        Vector<float> pivot;
        uint8_t mirror = 0;
        bool inPieces = false;   // drawn by the blit itself
        Prepared quad;
    };
    // A table of 64 by picture and mirror, looked up from a hashed slot over the next few: a floor uses a dozen
    // or two. A run that meets more than fit works a place out again where the table is full.
    static constexpr int kPlaceBits = 6;
    static constexpr int kPlaces = 1 << kPlaceBits;
    static constexpr int kProbes = 4;

    // The place of src, mirror and pivot, worked out here when the run has not met them yet.
    const Placed& Find(Surface* src, const Vector<float>& pivot, uint8_t mirror);
    static void Place(Placed& placed, const Surface* src, const Vector<float>& pivot, uint8_t mirror);
    // True when the set-up in force draws texture with that key at that alpha, made so when it is not; false when
    // the batcher cannot be set up.
    bool SetUp(Surface* src, const PixelData* texture, int keyFlag, uint8_t alpha);
    // The GL state of a textured blit depends on the alpha only through whether it is 255 (blending), so
    // pictures of one texture and key share the set-up whatever their alpha.
    bool InForce(const PixelData* srcTexture, int srcKeyFlag, uint8_t alpha) const {
        return batcher && srcTexture == texture && (alpha == 255) == opaque && srcKeyFlag == keyFlag;
    }

    Surface* target;
    Placed places[kPlaces];
    // The set-up in force, made by the run's last BeginTextured; batcher null: none.
    OpenGLBatcher* batcher = nullptr;
    const PixelData* texture = nullptr;
    bool opaque = false;
    int keyFlag = 0;
};

inline void TransformedRun::WriteQuad(Vertex* out, const Prepared& prepared, const Matrix2& m, float x, float y,
                                      uint32_t colour) {
#if defined(__SSE2__)
    WriteQuad(out, prepared, _mm_setr_ps(m.m00, m.m10, m.m00, m.m10), _mm_setr_ps(m.m01, m.m11, m.m01, m.m11),
              _mm_setr_ps(x, y, x, y), colour);
#else
    // The vertices as Surface::Transformed makes them, from locals: the vertex stores could alias the matrix and
    // the quad, which would then be read again for every corner.
    const float m00 = m.m00, m01 = m.m01, m10 = m.m10, m11 = m.m11;
    float corners[4][2], texels[4][2];
    std::memcpy(corners, prepared.corners, sizeof corners);
    std::memcpy(texels, prepared.texels, sizeof texels);
    for (int i = 0; i < 4; ++i)
        out[i] = MakeVertex(m00 * corners[i][0] + m01 * corners[i][1] + x,
                            m10 * corners[i][0] + m11 * corners[i][1] + y, texels[i][0], texels[i][1], colour);
#endif
}

#if defined(__SSE2__)
inline void TransformedRun::WriteQuad(Vertex* out, const Prepared& prepared, __m128 turnX, __m128 turnY,
                                      __m128 place, uint32_t colour) {
    // Two corners at a time, each product and sum the one Surface::Transformed makes (no fused multiply-add):
    // (x, y) of a corner is (m00 cx + m01 cy + x, m10 cx + m11 cy + y).
    for (int pair = 0; pair < 2; ++pair) {
        const __m128 cx = _mm_loadu_ps(prepared.pairX[pair]), cy = _mm_loadu_ps(prepared.pairY[pair]);
        const __m128 texels = _mm_loadu_ps(&prepared.texels[2 * pair][0]);
        const __m128 placed = _mm_add_ps(_mm_add_ps(_mm_mul_ps(turnX, cx), _mm_mul_ps(turnY, cy)), place);
        _mm_storeu_ps(&out[2 * pair].x, _mm_movelh_ps(placed, texels));
        _mm_storeu_ps(&out[2 * pair + 1].x, _mm_movehl_ps(texels, placed));
        std::memcpy(&out[2 * pair].r, &colour, sizeof colour);
        std::memcpy(&out[2 * pair + 1].r, &colour, sizeof colour);
    }
}
#endif

inline void TransformedRun::BlitPrepared(Surface* src, const Prepared& prepared, const Matrix2& m, float x, float y,
                                         uint8_t alpha) {
    // The colour word first: the alpha kept as a byte across the set-up came back through a stalled reload.
    const uint32_t colour = PackColour(255, 255, 255, alpha);
    if (!SetUpFor(src, prepared, alpha))
        return;
    WriteQuad(batcher->AddQuadRoom(), prepared, m, x, y, colour);
    src->alpha = alpha;
}

} // namespace Vorn
