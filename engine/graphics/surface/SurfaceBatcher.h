#pragma once
// The batcher as the surface primitives use it: the one OpenGLBatcher behind Vorn::g_batcher (null before the
// GL layer starts), so the setters' inline cache tests apply. Internal to the surface code.

#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/surface/Surface.h"

#include <cstdint>
#include <cstring>

namespace Vorn {

inline OpenGLBatcher* SurfaceBatcher() { return static_cast<OpenGLBatcher*>(g_batcher.Get()); }

inline Vertex MakeVertex(float x, float y, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Vertex{x, y, u, v, r, g, b, a};
}

// A vertex colour as one word in the vertex's byte order, so a quad stores it with four moves, not sixteen.
inline uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t packed;
    std::memcpy(&packed, bytes, sizeof packed);
    return packed;
}
inline Vertex MakeVertex(float x, float y, float u, float v, uint32_t packedColour) {
    Vertex vertex{x, y, u, v, 0, 0, 0, 0};
    std::memcpy(&vertex.r, &packedColour, sizeof packedColour);
    return vertex;
}

// The set-up of every textured primitive. Inline, because a scene's blits mostly repeat the state of the one
// before, and then one packed compare in the batcher replaces the eight setters (SetUpTextured runs them).
inline OpenGLBatcher* Surface::BeginTextured(Surface* src, int blendMode, bool colourKey) {
    OpenGLBatcher* b = SurfaceBatcher();
    if (!b || !pixelData || !src || !src->pixelData)
        return nullptr;
    const bool keyed = colourKey && (src->flags & FLAG_COLOR_KEY);
    const uint64_t modes = OpenGLBatcher::TexturedModes(src->alpha, blendMode, keyed, src->pixelData->colourKey);
    if (!b->TexturedStateIs(pixelData.Get(), src->pixelData.Get(), modes, clip)) [[unlikely]]
        SetUpTextured(b, src, blendMode, keyed, modes);
    return b;
}

} // namespace Vorn
