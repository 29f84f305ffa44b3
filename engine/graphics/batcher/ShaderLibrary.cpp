/*
 * Holds the GLSL ES texts as constant strings, set before any code runs, so other static
 * initialisers may read them. A vertex text does not compile by itself: OpenGLShader puts the
 * GLPOSITION macro in front of it. A vertex and a fragment text link only when the varyings the
 * fragment reads are declared in both with the same type. That is why the debug and tint
 * fragments, where vColor is a uniform, go with the vertex stage that has no colour.
 */
#include "engine/graphics/batcher/ShaderLibrary.h"

namespace Vorn {

// Turns its arguments into one string. The # operator does not expand them, so GLPOSITION stays a
// plain word for the later build to define, and commas in the GLSL are kept through __VA_ARGS__.
// Line breaks collapse to spaces, so a GLSL preprocessor directive cannot be written inside, and
// the GL log reports errors on a single line.
#define VORN_GLSL(...) #__VA_ARGS__ "\n"

namespace {

// The vertex stages two programs each share: a textured quad with a colour per vertex (the colour key and the
// three texturing programs), and a textured quad without one (the debug and tint programs, whose colour is a
// uniform of the fragment stage).
constexpr char kColouredTexturedVertex[] = VORN_GLSL(
    uniform mediump vec3 screen;
    attribute mediump vec2 inPos;
    attribute mediump vec2 inUV;
    attribute lowp vec4 inColor;
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    void main() {
        vTex = inUV;
        vColor = inColor;
        GLPOSITION;
    });

constexpr char kTexturedVertex[] = VORN_GLSL(
    uniform mediump vec3 screen;
    attribute mediump vec2 inPos;
    attribute mediump vec2 inUV;
    varying mediump vec2 vTex;
    void main() {
        vTex = inUV;
        GLPOSITION;
    });

} // namespace

const char* const ShaderLibrary::ColorKeyVertex = kColouredTexturedVertex;

const char* const ShaderLibrary::ColorKeyFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    uniform lowp sampler2D tex;
    uniform lowp vec3 key;
    void main() {
        lowp vec4 t = texture2D(tex, vTex);
        // The test is exact and uses the raw texel, before vColor is applied, so a tinted quad
        // drops the same texels as a plain one. A texel blended with its neighbours by linear
        // filtering no longer equals the key and is kept.
        if (t.rgb == key.rgb)
            discard;
        gl_FragColor = t * vColor;
    });

const char* const ShaderLibrary::TexturingCommonVertex = kColouredTexturedVertex;

// The corner's place as a written quad's is made on the CPU, offset + (place - camera) in full floats (a mediump
// sum may be worked in half floats, and a place on the map is larger than one on the screen), then the batch's own
// position macro on it, so the same numbers reach the rasteriser either way.
const char* const ShaderLibrary::ResidentVertex = VORN_GLSL(
    uniform mediump vec3 screen;
    uniform highp vec2 camera;
    attribute highp vec4 inPos;
    attribute mediump vec2 inUV;
    attribute lowp float inColor;
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    void main() {
        vTex = inUV;
        // White leaves the texel's colour as it is in the fragments that multiply by vColor; only
        // the opacity changes.
        vColor = vec4(1.0, 1.0, 1.0, inColor);
        // For example place 1000, camera 900 and offset -8 give 92. The large numbers cancel
        // before the small offset is added.
        highp vec2 placed = inPos.zw + (inPos.xy - camera);
        {
            // GLPOSITION reads the name inPos, so this local hides the attribute and hands the
            // macro the corner relative to the camera. Without it the macro would take the world
            // place from the attribute.
            mediump vec2 inPos = placed;
            GLPOSITION;
        }
    });

const char* const ShaderLibrary::TexturingFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    uniform lowp sampler2D tex;
    void main() {
        gl_FragColor = texture2D(tex, vTex) * vColor;
    });

const char* const ShaderLibrary::CompositeTexturingFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    uniform lowp sampler2D tex;
    uniform lowp sampler2D tex2;
    void main() {
        lowp vec3 rgb = texture2D(tex2, vTex).rgb;
        // The mask is inverted: red 0 gives full opacity and red 1 gives none. Both textures are
        // sampled at the same vTex, so they must share one layout.
        lowp float a = 1.0 - texture2D(tex, vTex).r;
        gl_FragColor = vec4(rgb, a) * vColor;
    });

const char* const ShaderLibrary::AlphaTexturingFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    varying lowp vec4 vColor;
    uniform lowp sampler2D tex;
    void main() {
        // Only the texture's alpha is used. An alpha-only texture samples as black in GLES2, so
        // multiplying by its whole texel would lose the vertex colour.
        gl_FragColor = vColor * vec4(1.0, 1.0, 1.0, texture2D(tex, vTex).a);
    });

const char* const ShaderLibrary::SolidVertex = VORN_GLSL(
    uniform mediump vec3 screen;
    attribute mediump vec2 inPos;
    attribute lowp vec4 inColor;
    varying lowp vec4 vColor;
    void main() {
        vColor = inColor;
        GLPOSITION;
    });

const char* const ShaderLibrary::SolidFragment = VORN_GLSL(
    varying lowp vec4 vColor;
    void main() {
        gl_FragColor = vColor;
    });

const char* const ShaderLibrary::DebugVertex = kTexturedVertex;

const char* const ShaderLibrary::DebugFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    uniform lowp sampler2D tex;
    uniform lowp vec3 vColor;
    void main() {
        // Nine tenths flat colour and one tenth texel. Alpha sums to at least 1, so the texture's
        // transparency does not show.
        gl_FragColor = vec4(vColor * 0.9, 1.0) + texture2D(tex, vTex) * 0.1;
    });

const char* const ShaderLibrary::TintVertex = kTexturedVertex;

const char* const ShaderLibrary::TintFragment = VORN_GLSL(
    varying mediump vec2 vTex;
    uniform mediump vec3 vColor;
    uniform lowp sampler2D tex;
    void main() {
        gl_FragColor = texture2D(tex, vTex) * vec4(vColor.r, vColor.g, vColor.b, 1.0);
    });

const char* const ShaderLibrary::BlurHorizontalVertex = VORN_GLSL(
    uniform mediump vec3 screen;
    uniform mediump float offset;
    attribute mediump vec2 inPos;
    attribute mediump vec2 inUV;
    varying mediump vec2 vTex1;
    varying mediump vec2 vTex2;
    varying mediump vec2 vTex3;
    varying mediump vec2 vTex4;
    varying mediump vec2 vTex5;
    void main() {
        // The five sample points lie along u at -2 to +2 times offset, which is in texture
        // coordinates: one texel of a 256 wide texture is 1/256. They are worked out per vertex
        // because they interpolate linearly, which spares the fragment stage the sums.
        vTex1 = inUV - vec2(2.0 * offset, 0.0);
        vTex2 = inUV - vec2(offset, 0.0);
        vTex3 = inUV;
        vTex4 = inUV + vec2(offset, 0.0);
        vTex5 = inUV + vec2(2.0 * offset, 0.0);
        GLPOSITION;
    });

const char* const ShaderLibrary::BlurVerticalVertex = VORN_GLSL(
    uniform mediump vec3 screen;
    uniform mediump float offset;
    attribute mediump vec2 inPos;
    attribute mediump vec2 inUV;
    varying mediump vec2 vTex1;
    varying mediump vec2 vTex2;
    varying mediump vec2 vTex3;
    varying mediump vec2 vTex4;
    varying mediump vec2 vTex5;
    void main() {
        // The same five points along v. The varyings match the horizontal stage's, so one fragment
        // text serves both directions.
        vTex1 = inUV - vec2(0.0, 2.0 * offset);
        vTex2 = inUV - vec2(0.0, offset);
        vTex3 = inUV;
        vTex4 = inUV + vec2(0.0, offset);
        vTex5 = inUV + vec2(0.0, 2.0 * offset);
        GLPOSITION;
    });

const char* const ShaderLibrary::BlurFragment = VORN_GLSL(
    varying mediump vec2 vTex1;
    varying mediump vec2 vTex2;
    varying mediump vec2 vTex3;
    varying mediump vec2 vTex4;
    varying mediump vec2 vTex5;
    uniform lowp sampler2D tex;
    void main() {
        lowp vec4 c1 = texture2D(tex, vTex1);
        lowp vec4 c2 = texture2D(tex, vTex2);
        lowp vec4 c3 = texture2D(tex, vTex3);
        lowp vec4 c4 = texture2D(tex, vTex4);
        lowp vec4 c5 = texture2D(tex, vTex5);
        // The weights add up to 1 (2 * 0.125 + 2 * 0.219 + 0.312), so an area of one colour keeps
        // its brightness.
        gl_FragColor = (c1 + c5) * 0.125 + (c2 + c4) * 0.219 + c3 * 0.312;
    });

#undef VORN_GLSL

} // namespace Vorn
