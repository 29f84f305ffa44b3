/*
 * Draws a surface bent by a second texture: Apply selects the shader, puts the displacement map on
 * texture unit 2 and leaves the target, the source texture and the quad to DrawHeatQuad.
 */
#include "game/effects/Heat.h"

#include "game/effects/HeatQuad.h"

#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/SurfaceBatcher.h"

namespace KrellixAI {

const char* const Heat::VertexSource =
    "uniform mediump vec3 screen;\nattribute mediump vec2 inPos;\nattribute mediump vec2 inUV;\n"
    "varying mediump vec2 vTex;\nvoid main(void)\n{\nvTex = inUV;\nGLPOSITION;\n}";
// The shift is a fraction of the texture, not a pixel count: a channel at 0 gives -0.05 and one at
// 1 gives +0.05, so on a 400-pixel-wide texture the sample moves up to 20 pixels either way.
const char* const Heat::FragmentSource =
    "varying mediump vec2 vTex;\nuniform lowp sampler2D tex;\nuniform lowp sampler2D heat;\nvoid main(void)\n{\n"
    " mediump vec2 t = texture2D( heat, vTex ).rg * 0.1 - 0.05;\ngl_FragColor = texture2D( tex, vTex + t );\n}";

Heat::Heat() : shader(Vorn::OpenGLShader::KIND_PLAIN) { shader.SetSource(VertexSource, FragmentSource); }

void Heat::Apply(Vorn::Surface* src, Vorn::Surface* dst, int x, int y, const Vorn::Rect& srcRect) {
    Vorn::OpenGLBatcher* batcher = Vorn::SurfaceBatcher();
    // The heat map must be a texture (a render target or a loaded image) to be bound beside the source.
    if (!batcher || !src || !dst || !src->pixelData || !dst->pixelData || !heatMap || !heatMap->pixelData ||
        heatMap->pixelData->kind != Vorn::PixelData::KIND_TEXTURE)
        return;
    batcher->SetShader(&shader);
    shader.Use();
    // A sampler uniform holds a texture unit number, so this 2 must match the unit passed to
    // BindTexture.
    shader.SetUniform1i("heat", 2);
    batcher->BindTexture(2, static_cast<Vorn::PixelDataGL*>(heatMap->pixelData.Get()), heatMap->flags);
    DrawHeatQuad(batcher, src, dst, x, y, srcRect);
}

} // namespace KrellixAI
