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
#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace Vorn {

class OpenGLBatcher;
class PixelData;
class Surface;

class TransformedRun {
public:
    explicit TransformedRun(Surface* target) : target(target) {}
    TransformedRun(const TransformedRun&) = delete;
    TransformedRun& operator=(const TransformedRun&) = delete;

    // What src->alpha = alpha (left set, as it would be) and then
    // target->BlitTransformed(src, x, y, m, pivot, mirror, Rect{0, 0, src->width, src->height}) draw.
    void Blit(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot, uint8_t mirror,
              uint8_t alpha);

    // A picture's quad about the pivot before any turn, with its texels, texture and colour key: what the run
    // works out the first time it meets a picture, mirror and pivot, kept by a caller that draws the picture frame
    // after frame (a floor mark). It stands for the picture as it was when prepared, which must not change while
    // the quad is kept.
    struct Prepared {
        float corners[4][2] = {};
        float texels[4][2] = {};
        const PixelData* texture = nullptr;
        int keyFlag = 0;
    };
    // False, and nothing prepared, for a picture that takes the blit's own path (in pieces or without pixels):
    // Blit draws those.
    static bool Prepare(Prepared& prepared, const Surface* src, const Vector<float>& pivot, uint8_t mirror);
    // What Blit(src, x, y, m, pivot, mirror, alpha) draws, for the quad Prepare made of src, pivot and mirror.
    void BlitPrepared(Surface* src, const Prepared& prepared, const Matrix2& m, float x, float y, uint8_t alpha);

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

    Surface* target;
    Placed places[kPlaces];
    // The set-up in force, made by the run's last BeginTextured; batcher null: none.
    OpenGLBatcher* batcher = nullptr;
    const PixelData* texture = nullptr;
    bool opaque = false;
    int keyFlag = 0;
};

} // namespace Vorn
