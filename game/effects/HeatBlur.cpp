/*
 * Softens and weakens a displacement map in one draw: the vertex shader spreads each texture
 * coordinate to four diagonal taps, the fragment shader combines them, and Apply supplies the tap
 * distance before DrawHeatQuad adds the quad.
 */
#include "game/effects/HeatBlur.h"

#include "game/effects/HeatQuad.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/SurfaceBatcher.h"

namespace KrellixAI {

// The blur computes its position itself (the unrotated display's formula).
const char* const HeatBlur::VertexSource =
    "uniform mediump vec3 screen;\nuniform mediump vec2 distance;\nattribute mediump vec2 inPos;\n"
    "attribute mediump vec2 inUV;\nvarying mediump vec2 vTex0;\nvarying mediump vec2 vTex1;\n"
    "varying mediump vec2 vTex2;\nvarying mediump vec2 vTex3;\nvoid main(void)\n{\n"
    "vTex0 = inUV + vec2( -distance.x, -distance.y );\nvTex1 = inUV + vec2( distance.x, -distance.y );\n"
    "vTex2 = inUV + vec2( distance.x, distance.y );\nvTex3 = inUV + vec2( -distance.x, distance.y );\n"
    "gl_Position = vec4( inPos.x * screen[0] - 1.0, inPos.y * screen[1] - screen[2], 0.0, 1.0 );\n}";
// Four taps of 0.5 sum to 2 and give 0.5 again, so an undisturbed area stays neutral. Four taps of
// 1 give 2 * 0.21 + 0.5 = 0.92, so a uniform displacement keeps 84% of its strength per pass.
const char* const HeatBlur::FragmentSource =
    "varying mediump vec2 vTex0;\nvarying mediump vec2 vTex1;\nvarying mediump vec2 vTex2;\n"
    "varying mediump vec2 vTex3;\nuniform lowp sampler2D tex;\nvoid main(void)\n{\n"
    " mediump vec2 t0 = texture2D( tex, vTex0 ).rg;\n mediump vec2 t1 = texture2D( tex, vTex1 ).rg;\n"
    " mediump vec2 t2 = texture2D( tex, vTex2 ).rg;\n mediump vec2 t3 = texture2D( tex, vTex3 ).rg;\n"
    " highp vec2 to = ( ( t0 + t1 + t2 + t3 ) - 2.0 );\nto = to * 0.21 + 0.5;\n"
    "gl_FragColor = vec4( to.rg, 1.0, 1.0 );\n}";

HeatBlur::HeatBlur() : shader(Vorn::OpenGLShader::KIND_PLAIN) { shader.SetSource(VertexSource, FragmentSource); }

// The width must not be 0, which Apply checks before calling. A width of 256 gives 1/512, half a
// texel when the texture is as wide as the surface.
float HeatBlur::Distance(const Vorn::Surface* src) { return 1.0f / float(2 * src->width); }

void HeatBlur::Apply(Vorn::Surface* src, Vorn::Surface* dst, int x, int y, const Vorn::Rect& srcRect) {
    Vorn::OpenGLBatcher* batcher = Vorn::SurfaceBatcher();
    if (!batcher || !src || !dst || !src->pixelData || !dst->pixelData || src->width <= 0)
        return;
    batcher->SetShader(&shader);
    float d = Distance(src);
    // Both axes get the same fraction, so on a 256 x 128 texture the taps lie half a texel away
    // across but a quarter down.
    shader.SetUniform2f("distance", d, d);
    DrawHeatQuad(batcher, src, dst, x, y, srcRect);
}

} // namespace KrellixAI
