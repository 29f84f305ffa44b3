/*
 * Sets the batcher's state for a heat pass, then works out matching screen and texture corners for
 * a single quad.
 */
#include "game/effects/HeatQuad.h"

#include "engine/graphics/batcher/OpenGLBatcher.h"
#include "engine/graphics/surface/Surface.h"

namespace KrellixAI {

// The pointers and src's pixel data are used unchecked, so callers must test them first, as both
// passes do.
void DrawHeatQuad(Vorn::OpenGLBatcher* batcher, Vorn::Surface* src, Vorn::Surface* dst, int x, int y,
                  const Vorn::Rect& srcRect) {
    batcher->SetTextured(true);
    batcher->SetTarget(dst->pixelData, dst->flags);
    batcher->SetTexture(src->pixelData, src->flags, src->alpha);
    batcher->SetClipRect(&dst->clip);
    batcher->SetBlendMode(0);
    batcher->SetColorKey(false, 0.0f, 0.0f, 0.0f);
    batcher->SetLineMode(false);

    const Vorn::PixelData* data = src->pixelData.Get();
    float x0 = float(x + src->offsetX), y0 = float(y + src->offsetY);
    // The screen size is srcRect's own size, so the picture is never scaled.
    float x1 = x0 + float(srcRect.w), y1 = y0 + float(srcRect.h);
    // Pixel positions become texture coordinates: texelX 64, srcRect.x 16 and texelWidth 1/256
    // give 80/256 = 0.3125.
    float u0 = float(src->texelX + srcRect.x) * data->texelWidth;
    float v0 = float(src->texelY + srcRect.y) * data->texelHeight;
    float u1 = u0 + float(srcRect.w) * data->texelWidth;
    float v1 = v0 + float(srcRect.h) * data->texelHeight;
    auto white = [](float px, float py, float u, float v) { return Vorn::Vertex{px, py, u, v, 255, 255, 255, 255}; };
    batcher->AddQuad(white(x0, y0, u0, v0), white(x1, y0, u1, v0), white(x1, y1, u1, v1), white(x0, y1, u0, v1));
}

} // namespace KrellixAI
