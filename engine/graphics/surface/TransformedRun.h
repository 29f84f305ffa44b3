#pragma once
// Vorn::TransformedRun: a long run of turned whole pictures drawn onto one target, each exactly as
// Surface::BlitTransformed draws it (the same vertices, in the same order, in the same GL state), with the
// picture's alpha given for each. A floor of thousands of marks a frame then costs little more than a quad per
// mark: the batcher is set up again only when the run meets another texture, colour key or opacity, and the
// corners and texels of a picture, mirror and pivot are worked out the first time the run meets them.
//
// The run keeps that set-up and what it worked out, so while it is used nothing else may draw on the batcher
// and the pictures it met must not change: make one, blit the run, let it go. Main (GL) thread.

#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Vorn {

class TransformedRun {
public:
    explicit TransformedRun(Surface* target) : target(target) {}
    TransformedRun(const TransformedRun&) = delete;
    TransformedRun& operator=(const TransformedRun&) = delete;

    // What src->alpha = alpha (left set, as it would be) and then
    // target->BlitTransformed(src, x, y, m, pivot, mirror, Rect{0, 0, src->width, src->height}) draw.
    // Inline: a floor draws tens of thousands a frame, and nearly all of them meet a picture already placed at
    // its home slot in the set-up in force, which leaves only the quad to write.
    void Blit(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot, uint8_t mirror,
              uint8_t alpha) {
        const Placed& placed = places[Home(src, mirror)];
        if (placed.src != src || placed.mirror != mirror || placed.pivot.x != pivot.x ||
            placed.pivot.y != pivot.y || !placed.plain || !batcher || placed.texture != texture ||
            (alpha == 255) != opaque || placed.keyFlag != keyFlag) [[unlikely]] {
            BlitAfterSetUp(src, x, y, m, pivot, mirror, alpha);
            return;
        }
        WriteQuad(placed, x, y, m, alpha);
        src->alpha = alpha;
    }

private:
    // A picture, mirror and pivot as the run met them: the quad's corners about the pivot and its texels.
    struct Placed {
        const Surface* src = nullptr;
        Vector<float> pivot;
        uint8_t mirror = 0;
        bool inPieces = false;   // drawn by the blit itself
        bool plain = false;      // neither in pieces nor without pixels: the run writes its quad
        const PixelData* texture = nullptr;
        int keyFlag = 0;
        float corners[4][2] = {};
        float texels[4][2] = {};
    };
    // A table of 64 by picture and mirror, looked up from a hashed slot over the next few: a floor uses a dozen
    // or two. A run that meets more than fit works a place out again where the table is full.
    static constexpr int kPlaceBits = 6;
    static constexpr int kPlaces = 1 << kPlaceBits;
    static constexpr int kProbes = 4;

    // Fibonacci hashing of the picture's address, mirror added: the few pictures of a floor spread over the table.
    static std::size_t Home(const Surface* src, uint8_t mirror) {
        const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(src)) + mirror;
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kPlaceBits));
    }
    // The blit of a picture not at its home slot, or one that needs the batcher set up again (or the blit's own
    // path): it finds or places the picture, sets the batcher up when it must and draws.
    void BlitAfterSetUp(Surface* src, float x, float y, const Matrix2& m, const Vector<float>& pivot,
                        uint8_t mirror, uint8_t alpha);
    // The vertices as Surface::Transformed makes them, in the set-up in force. From locals: the vertex stores
    // could alias the matrix and the table, which would then be read again for every corner.
    void WriteQuad(const Placed& placed, float x, float y, const Matrix2& m, uint8_t alpha) {
        const float m00 = m.m00, m01 = m.m01, m10 = m.m10, m11 = m.m11;
        float corners[4][2], texels[4][2];
        std::memcpy(corners, placed.corners, sizeof corners);
        std::memcpy(texels, placed.texels, sizeof texels);
        uint32_t colour;
        const uint8_t bytes[4] = {255, 255, 255, alpha};
        std::memcpy(&colour, bytes, sizeof colour);
        Vertex* out = batcher->AddQuadRoom();
        for (int i = 0; i < 4; ++i) {
            Vertex& v = out[i];
            v.x = m00 * corners[i][0] + m01 * corners[i][1] + x;
            v.y = m10 * corners[i][0] + m11 * corners[i][1] + y;
            v.u = texels[i][0];
            v.v = texels[i][1];
            std::memcpy(&v.r, &colour, sizeof colour);
        }
    }
    // The place of src, mirror and pivot, worked out here when the run has not met them yet.
    const Placed& Find(Surface* src, const Vector<float>& pivot, uint8_t mirror);
    static void Place(Placed& placed, Surface* src, const Vector<float>& pivot, uint8_t mirror);

    Surface* target;
    Placed places[kPlaces];
    // The set-up in force, made by the run's last BeginTextured; batcher null: none.
    OpenGLBatcher* batcher = nullptr;
    const PixelData* texture = nullptr;
    bool opaque = false;
    int keyFlag = 0;
};

} // namespace Vorn
