#pragma once
// Vorn::Batcher: the one object that draws. It owns all GL drawing state (program, textures, target, viewport,
// scissor, blending, colour key, line mode) with a cache of it, and collects the geometry of surface primitives
// into one vertex and one index array, drawn with one glDrawElements per batch. A batch ends when the arrays
// would overflow, before every real state change and when the frame is presented; setting a state to the value
// it already has costs nothing.
//
// Vorn::g_batcher holds the only instance (null before the GL context exists). GL thread only, no locks.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

#include <cstdint>

namespace Vorn {

class PixelData;
struct Rect;

// One vertex of the batch, 20 bytes: position in target pixels, texture coordinate, colour (0-255).
struct Vertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 20, "the vertex layout is part of the GL attribute set-up");

class Batcher : public RefCounter {
public:
    ~Batcher() override = default;

    virtual void SetTexture(PixelData* texture, int flags, uint8_t alpha) = 0;
    virtual void SetTarget(PixelData* target, int flags) = 0;
    virtual void SetBlendMode(int mode) = 0;                     // 0 normal, 1 additive
    virtual void SetColorKey(bool on, float r, float g, float b) = 0; // key colour 0-1
    virtual void SetClipRect(const Rect* clip) = 0;
    virtual void SetTextured(bool textured) = 0;
    virtual void SetLineMode(bool lines) = 0;
    virtual void SetAlpha(uint8_t alpha) = 0;                     // untextured primitives
    virtual void Flush() = 0;
    // Called by texture-backed pixel data just before its GL texture or framebuffer goes away.
    virtual void ReleaseTarget(PixelData* data) = 0;
    // Fills the target's scissor box; drops the pending batch first (it would be covered anyway).
    virtual void Clear(float r, float g, float b, float a) = 0;
    virtual void AddPoint(const Vertex& v) = 0;                   // line mode: continues a polyline
    virtual void AddLine(const Vertex& a, const Vertex& b) = 0;
    virtual void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) = 0;
    virtual void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) = 0;
    virtual void SetScale(float scale) {}
    // The frame is presented (after its last Flush): per-frame figures start again.
    virtual void EndFrame() {}

    PixelData* GetTarget() const { return target; }

protected:
    PixelData* target = nullptr; // the last target given to SetTarget (not owned)
};

extern SmartPtr<Batcher> g_batcher;

} // namespace Vorn
