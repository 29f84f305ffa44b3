#pragma once
// Vorn::ShaderLibrary: the GLSL ES source texts the engine ships with. The batcher builds its six drawing
// programs from them and the Tint post-process its tinting program; the blur sources are kept for effects.
// Vertex sources end with GLPOSITION; (see OpenGLShader). Constant data, any thread.

namespace Vorn {

struct ShaderLibrary {
    static const char* const ColorKeyVertex;
    static const char* const ColorKeyFragment;
    static const char* const TexturingCommonVertex;
    // Resident quads (ResidentQuads): inPos holds a corner's place and turned offset, inColor its opacity alone;
    // the place is moved by the uniform camera. Drawn with the colour key and texturing fragments.
    static const char* const ResidentVertex;
    static const char* const TexturingFragment;
    static const char* const CompositeTexturingFragment;
    static const char* const AlphaTexturingFragment;
    static const char* const SolidVertex;
    static const char* const SolidFragment;
    static const char* const DebugVertex;
    static const char* const DebugFragment;
    static const char* const TintVertex;
    static const char* const TintFragment;
    static const char* const BlurHorizontalVertex;
    static const char* const BlurVerticalVertex;
    static const char* const BlurFragment;
};

} // namespace Vorn
