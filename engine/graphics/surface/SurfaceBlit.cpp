// Plain blits of Vorn::Surface: one rectangle or the visible parts of an atlas image's pieces.

#include "engine/graphics/surface/Surface.h"

#include "engine/graphics/surface/SurfaceBatcher.h"

namespace Vorn {

namespace {

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

struct Clamped {
    int x0, y0, w, h;
};

// Cuts r to the image: {-4, 0, 10, 10} on a 32 x 32 image keeps x0 = 0 and w = 6. A rectangle
// wholly outside gives a width or height of 0, never a negative one.
Clamped Clamp(const Rect& r, const PixelData* data) {
    Clamped c;
    c.x0 = Max(r.x, 0);
    c.y0 = Max(r.y, 0);
    c.w = Max(Min(r.x + r.w, data->width) - c.x0, 0);
    c.h = Max(Min(r.y + r.h, data->height) - c.y0, 0);
    return c;
}

float MinF(float a, float b) { return b < a ? b : a; }
float MaxF(float a, float b) { return b > a ? b : a; }

// One rectangle of src (clamped to the image) at (x, y) plus its draw offset, as one quad of the given colour.
// Always inlined: it is the whole of a sprite's blit, and a call with eight arguments cost as much as its body.
// The clamp runs on floats (exact for any image side below 2^24), which the compiler does with min/max
// instructions instead of compare-and-move chains, and which the coordinates need as floats anyway.
[[gnu::always_inline]] inline void AddRectangle(OpenGLBatcher* b, float x, float y, const Surface* src,
                                                const Rect& srcRect, uint8_t r, uint8_t g, uint8_t bl) {
    // All four vertices of this room are written below, even when the clamped size is 0 and the
    // quad has no area.
    Vertex* out = b->AddQuadRoom();
    const PixelData* data = src->pixelData.Get();
    const float tw = data->texelWidth, th = data->texelHeight;
    const float W = float(data->width), H = float(data->height);
    const float rx = float(srcRect.x), ry = float(srcRect.y);
    const float x0 = MaxF(rx, 0.0f), y0 = MaxF(ry, 0.0f);
    // With an image 32 wide, a source x of 28 and width of 10 leaves min(38, 32) - 28 = 4 texels,
    // and the quad shrinks to 4 pixels instead of stretching.
    const float w = MaxF(MinF(rx + float(srcRect.w), W) - x0, 0.0f);
    const float h = MaxF(MinF(ry + float(srcRect.h), H) - y0, 0.0f);
    const float X = x + float(src->offsetX), Y = y + float(src->offsetY);
    // The texel origin is added after the clamp: the limits are in image coordinates, while the
    // texels may start elsewhere in the texture.
    const float ua = (x0 + float(src->texelX)) * tw, va = (y0 + float(src->texelY)) * th;
    const float ub = ua + w * tw, vb = va + h * th;
    const uint32_t colour = PackColour(r, g, bl, src->alpha);
    out[0] = MakeVertex(X, Y, ua, va, colour);
    out[1] = MakeVertex(X + w, Y, ub, va, colour);
    out[2] = MakeVertex(X + w, Y + h, ub, vb, colour);
    out[3] = MakeVertex(X, Y + h, ua, vb, colour);
}

} // namespace

// The slow half of BeginTextured, run when the batcher's remembered state differs from what this
// blit needs. The closing RememberTexturedState records the values that the next comparison looks
// at; without it a following blit of the same kind could not be recognised as a repeat.
void Surface::SetUpTextured(OpenGLBatcher* b, Surface* src, int blendMode, bool keyed, uint64_t modes) {
    b->SetShader(nullptr);
    b->SetTextured(true);
    b->SetTarget(pixelData, flags);
    b->SetTexture(src->pixelData, src->flags, src->alpha);
    b->SetClipRect(&clip);
    b->SetBlendMode(blendMode);
    // Stays zero for an unkeyed source, so the key bytes of its pixel data are not read. For a
    // keyed one, 51 becomes 0.2.
    float r = 0.0f, g = 0.0f, bl = 0.0f;
    if (keyed) {
        const uint8_t* key = src->pixelData->colourKey;
        r = float(key[0]) / 255.0f;
        g = float(key[1]) / 255.0f;
        bl = float(key[2]) / 255.0f;
    }
    b->SetColorKey(keyed, r, g, bl);
    b->SetLineMode(false);
    b->RememberTexturedState(pixelData, src->pixelData, blendMode, keyed, r, g, bl, modes, clip);
}

// The general path behind Blit, BlitAdditive and BlitColored: one quad, or one for each visible
// piece, in array order. Only the rgb of c is used; opacity comes from src->alpha.
void Surface::BlitRect(float x, float y, Surface* src, const Rect& srcRect, int blendMode, const Color& c,
                       bool usePieces) {
    // True merely allows keying; the source's FLAG_COLOR_KEY decides whether it happens.
    OpenGLBatcher* b = BeginTextured(src, blendMode, true);
    if (!b)
        return;
    const PixelData* data = src->pixelData.Get();
    const float tw = data->texelWidth, th = data->texelHeight;
    const uint8_t a = src->alpha;
    Clamped s = Clamp(srcRect, data);
    const float X = x + float(src->offsetX), Y = y + float(src->offsetY);

    if (!usePieces || !src->pieces) {
        // Passes srcRect unclamped, since AddRectangle does its own clamping.
        AddRectangle(b, x, y, src, srcRect, c.r, c.g, c.b);
        return;
    }

    const int x1 = s.x0 + s.w, y1 = s.y0 + s.h;
    for (int i = 0; i < src->pieceCount; ++i) {
        const Piece& p = src->pieces[i];
        // Intersects the piece with the clamped rectangle, both in image coordinates. For a
        // rectangle from 10 to 30 and a piece at x = 24 of width 16, vx0 is 24 and vw is 6.
        int vx0 = Max(s.x0, p.x), vw = Max(Min(p.x + p.w, x1) - vx0, 0);
        int vy0 = Max(s.y0, p.y), vh = Max(Min(p.y + p.h, y1) - vy0, 0);
        if (vw == 0 || vh == 0)
            continue;
        // Keeps the piece's distance from the rectangle's left and top edges: with s.x0 = 10 and
        // vx0 = 24 it lands 14 pixels right of X.
        float left = X - float(s.x0) + float(vx0), top = Y - float(s.y0) + float(vy0);
        float w = float(vw), h = float(vh);
        int tx = p.textureX + src->texelX, ty = p.textureY + src->texelY;
        if (!p.rotated) {
            // textureX marks the piece's own first texel, so whatever was cut off its left side is
            // skipped here too: p.x = 24, vx0 = 30 and textureX = 100 start at texel 106.
            float ua = float(tx + vx0 - p.x) * tw, va = float(ty + vy0 - p.y) * th;
            float ub = ua + w * tw, vb = va + h * th;
            b->AddQuad(MakeVertex(left, top, ua, va, c.r, c.g, c.b, a),
                       MakeVertex(left + w, top, ub, va, c.r, c.g, c.b, a),
                       MakeVertex(left + w, top + h, ub, vb, c.r, c.g, c.b, a),
                       MakeVertex(left, top + h, ua, vb, c.r, c.g, c.b, a));
        } else {
            // Stored transposed: image x runs along texture v, image y along texture u.
            float ua = float(tx + vy0 - p.y) * tw, va = float(ty + vx0 - p.x) * th;
            // Going right adds to v and going down adds to u, so a visible part 6 wide and 2 high
            // covers 2 texels across and 6 down in the texture.
            b->AddQuad(MakeVertex(left, top, ua, va, c.r, c.g, c.b, a),
                       MakeVertex(left + w, top, ua, va + w * th, c.r, c.g, c.b, a),
                       MakeVertex(left + w, top + h, ua + h * tw, va + w * th, c.r, c.g, c.b, a),
                       MakeVertex(left, top + h, ua + h * tw, va, c.r, c.g, c.b, a));
        }
    }
}

void Surface::Blit(float x, float y, Surface* src, const Rect& srcRect) {
    // The sprite's case: one rectangle in white with the set-up the blit before left. Anything else (pieces, a
    // state to set up, something missing) takes the general path, whose call stays off this one.
    OpenGLBatcher* b = SurfaceBatcher();
    if (b && src && !src->pieces && pixelData && src->pixelData) {
        // Must be built from the same values BeginTextured uses for blend mode 0 with keying
        // allowed. Otherwise the comparison would not recognise the state that the general path
        // leaves behind.
        const uint64_t modes = OpenGLBatcher::TexturedModes(src->alpha, 0, (src->flags & FLAG_COLOR_KEY) != 0,
                                                            src->pixelData->colourKey);
        if (b->TexturedStateIs(pixelData.Get(), src->pixelData.Get(), modes, clip)) [[likely]] {
            AddRectangle(b, x, y, src, srcRect, 255, 255, 255);
            return;
        }
    }
    // White leaves the texel colours as they are. The general path also repeats the null checks,
    // so a missing surface or batcher ends there without drawing.
    BlitRect(x, y, src, srcRect, 0, Color{255, 255, 255, 255}, true);
}

void Surface::Blit(Surface* src, const Rect& srcRect) { Blit(0.0f, 0.0f, src, srcRect); }

// Goes through the general path each time; blend mode 1 is its one difference in arguments from a
// plain blit.
void Surface::BlitAdditive(float x, float y, Surface* src, const Rect& srcRect) {
    BlitRect(x, y, src, srcRect, 1, Color{255, 255, 255, 255}, true);
}

void Surface::BlitColored(float x, float y, const Color& c, Surface* src, const Rect& srcRect) {
    BlitRect(x, y, src, srcRect, 0, c, false);
}

void Surface::BlitStretched(Surface* src, const Rect& srcRect) {
    OpenGLBatcher* b = BeginTextured(src, 0, false);
    if (!b)
        return;
    const PixelData* data = src->pixelData.Get();
    const float tw = data->texelWidth, th = data->texelHeight;
    const uint8_t a = src->alpha;
    Clamped s = Clamp(srcRect, data);
    // Stretches over the pixel data's full size, not over the clip rectangle, which still limits
    // what becomes visible.
    const float W = float(pixelData->width), H = float(pixelData->height);

    if (!src->pieces) {
        float ua = float(s.x0 + src->texelX) * tw, va = float(s.y0 + src->texelY) * th;
        float ub = float(s.x0 + s.w + src->texelX) * tw, vb = float(s.y0 + s.h + src->texelY) * th;
        b->AddQuad(MakeVertex(0, 0, ua, va, 255, 255, 255, a), MakeVertex(W, 0, ub, va, 255, 255, 255, a),
                   MakeVertex(W, H, ub, vb, 255, 255, 255, a), MakeVertex(0, H, ua, vb, 255, 255, 255, a));
        return;
    }
    // Has to come before the divisions below, which would otherwise divide by zero.
    if (s.w == 0 || s.h == 0)
        return;
    const float sx = W / float(s.w), sy = H / float(s.h);
    const int x1 = s.x0 + s.w, y1 = s.y0 + s.h;
    for (int i = 0; i < src->pieceCount; ++i) {
        const Piece& p = src->pieces[i];
        int vx0 = Max(s.x0, p.x), vw = Max(Min(p.x + p.w, x1) - vx0, 0);
        int vy0 = Max(s.y0, p.y), vh = Max(Min(p.y + p.h, y1) - vy0, 0);
        if (vw == 0 || vh == 0)
            continue;
        // Position and size are scaled from texels to target pixels: 64 source texels over a
        // target 1024 wide give sx = 16, so a part 10 texels in and 4 wide starts at 160 and is 64
        // wide.
        float left = float(vx0 - s.x0) * sx, top = float(vy0 - s.y0) * sy;
        float w = float(vw) * sx, h = float(vh) * sy;
        int tx = p.textureX + src->texelX, ty = p.textureY + src->texelY;
        if (!p.rotated) {
            float ua = float(tx + vx0 - p.x) * tw, va = float(ty + vy0 - p.y) * th;
            // Uses vw and vh, not the scaled w and h, because texture coordinates advance by
            // source texels whatever the stretch.
            float ub = ua + float(vw) * tw, vb = va + float(vh) * th;
            b->AddQuad(MakeVertex(left, top, ua, va, 255, 255, 255, a),
                       MakeVertex(left + w, top, ub, va, 255, 255, 255, a),
                       MakeVertex(left + w, top + h, ub, vb, 255, 255, 255, a),
                       MakeVertex(left, top + h, ua, vb, 255, 255, 255, a));
        } else {
            // The transposed case as in BlitRect: the offset down the piece moves u and the offset
            // across it moves v, again in unscaled texels.
            float ua = float(tx + vy0 - p.y) * tw, va = float(ty + vx0 - p.x) * th;
            b->AddQuad(MakeVertex(left, top, ua, va, 255, 255, 255, a),
                       MakeVertex(left + w, top, ua, va + float(vw) * th, 255, 255, 255, a),
                       MakeVertex(left + w, top + h, ua + float(vh) * tw, va + float(vw) * th, 255, 255, 255, a),
                       MakeVertex(left, top + h, ua + float(vh) * tw, va, 255, 255, 255, a));
        }
    }
}

} // namespace Vorn
