/*
 * Draws one textured quad whose texels are multiplied by a colour kept as whole steps of 1/255.
 * SetColor stores that colour, and Apply reads it on each call to choose the route: vertex colour
 * when all three components fit a byte, otherwise the program whose source the constructor sets.
 * Apply puts the batcher into the state it needs before handing over the quad.
 */
#include "engine/graphics/postprocess/Tint.h"

#include "engine/graphics/batcher/ShaderLibrary.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/SurfaceBatcher.h"

#include <cmath>

namespace Vorn {

namespace {

int Scaled(float v) {
    // Written as a negated test so that NaN, which fails every comparison, gives 0 as well.
    if (!(v > 0.0f))
        return 0;
    float s = v * 255.0f;
    // 2147483520 is the largest float below 2^31, so the cast cannot overflow. 1.5 gives 382.5 and
    // is stored as 382.
    return s >= 2147483520.0f ? 2147483520 : int(s); // truncated towards zero, kept inside int
}

uint8_t Byte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

Tint::Tint() : program(OpenGLShader::KIND_PLAIN) {
    if (GetSupported() & FEATURE_TINT)
        program.SetSource(ShaderLibrary::TintVertex, ShaderLibrary::TintFragment);
}

void Tint::SetColor(float red, float green, float blue) {
    r = Scaled(red);
    g = Scaled(green);
    b = Scaled(blue);
}

void Tint::Apply(Surface* src, Surface* dst, int x, int y, const Rect& srcRect) {
    OpenGLBatcher* batcher = SurfaceBatcher();
    if (!batcher || !src || !dst || !src->pixelData || !dst->pixelData)
        return;
    // The test is on the truncated integers: 1.003 is stored as 255 and stays on the vertex-colour
    // route.
    if ((r <= 255 && g <= 255 && b <= 255) || !(GetSupported() & FEATURE_TINT)) {
        batcher->SetShader(nullptr);
    } else {
        batcher->SetShader(&program);
        program.SetUniform3f("vColor", float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
    }
    batcher->SetTextured(true);
    batcher->SetTarget(dst->pixelData, dst->flags);
    batcher->SetTexture(src->pixelData, src->flags, src->alpha);
    batcher->SetClipRect(&dst->clip);
    batcher->SetBlendMode(0);
    if (src->flags & Surface::FLAG_COLOR_KEY) {
        const uint8_t* key = src->pixelData->colourKey;
        batcher->SetColorKey(true, float(key[0]) / 255.0f, float(key[1]) / 255.0f, float(key[2]) / 255.0f);
    } else {
        batcher->SetColorKey(false, 0.0f, 0.0f, 0.0f);
    }
    batcher->SetLineMode(false);

    // One quad of the texture, pieces and image bounds not considered.
    const PixelData* data = src->pixelData.Get();
    float x0 = float(x + src->offsetX), y0 = float(y + src->offsetY);
    float x1 = float(x + src->offsetX + srcRect.w), y1 = float(y + src->offsetY + srcRect.h);
    float u0 = float(srcRect.x + src->texelX) * data->texelWidth, v0 = float(srcRect.y + src->texelY) * data->texelHeight;
    float u1 = float(srcRect.x + src->texelX + srcRect.w) * data->texelWidth;
    float v1 = float(srcRect.y + src->texelY + srcRect.h) * data->texelHeight;
    // When the tint program is active the full value travels in vColor (382 gives about 1.498),
    // while the vertex byte stops at 255.
    uint8_t cr = Byte(r), cg = Byte(g), cb = Byte(b);
    batcher->AddQuad(MakeVertex(x0, y0, u0, v0, cr, cg, cb, 255), MakeVertex(x1, y0, u1, v0, cr, cg, cb, 255),
                     MakeVertex(x1, y1, u1, v1, cr, cg, cb, 255), MakeVertex(x0, y1, u0, v1, cr, cg, cb, 255));
}

} // namespace Vorn
