#pragma once
// KrellixAI::HeatBlur: a post-process pass that draws a heat map blurred with four diagonal taps at distance
// d = 1 / (2 x source width) (the width sets both axes) and drawn back toward the neutral value: red and green
// become (sum of the taps - 2) * 0.21 + 0.5, blue and alpha 1. Repeated passes spread a distortion and let it die
// away. The game builds the pass but its frame never runs it.
//
// GL (main) thread only.

#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/postprocess/PostProcess.h"

namespace KrellixAI {

class HeatBlur : public Vorn::PostProcess {
public:
    static const char* const VertexSource;
    static const char* const FragmentSource;

    HeatBlur();
    ~HeatBlur() override = default;

    void Apply(Vorn::Surface* src, Vorn::Surface* dst, int x, int y, const Vorn::Rect& srcRect) override;

    // The blur distance of a source: 1 / (2 x its width).
    static float Distance(const Vorn::Surface* src);

    Vorn::OpenGLShader shader;
};

} // namespace KrellixAI
