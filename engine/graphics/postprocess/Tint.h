#pragma once
// Vorn::Tint: draws a surface multiplied by an rgb colour, over-bright colours (components above 1) included.
// Colours up to 1 go through the batcher's texturing program as vertex colour; brighter ones through the tint
// program. The colour starts white (1, 1, 1). GL (main) thread only.

#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/postprocess/PostProcess.h"

namespace Vorn {

class Tint : public PostProcess {
public:
    Tint();
    ~Tint() override = default;

    // Stores (int)(component x 255) each; negative components count as 0.
    void SetColor(float r, float g, float b);
    void Apply(Surface* src, Surface* dst, int x, int y, const Rect& srcRect) override;

    int r = 255, g = 255, b = 255;
    OpenGLShader program;
};

} // namespace Vorn
