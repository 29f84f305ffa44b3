#pragma once
// The batcher as the surface primitives use it: the one OpenGLBatcher behind Vorn::g_batcher (null before the
// GL layer starts), so the setters' inline cache tests apply. Internal to the surface code.

#include "engine/graphics/batcher/OpenGLBatcher.h"

namespace Vorn {

inline OpenGLBatcher* SurfaceBatcher() { return static_cast<OpenGLBatcher*>(g_batcher.Get()); }

inline Vertex MakeVertex(float x, float y, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return Vertex{x, y, u, v, r, g, b, a};
}

} // namespace Vorn
