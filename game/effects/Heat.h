#pragma once
// KrellixAI::Heat: a post-process pass that draws a source surface with every pixel displaced by a heat map, a
// texture whose red and green hold a displacement around the neutral 0.5: the source is sampled at its own
// coordinate + (heat.rg * 0.1 - 0.05). The owner sets heatMap (not owned, a texture) before Apply; without one,
// Apply draws nothing. The game builds the pass but its frame never runs it.
//
// GL (main) thread only.

#include "engine/graphics/batcher/OpenGLShader.h"
#include "engine/graphics/postprocess/PostProcess.h"

namespace KrellixAI {

class Heat : public Vorn::PostProcess {
public:
    static const char* const VertexSource;
    static const char* const FragmentSource;

    Heat();
    ~Heat() override = default;

    void Apply(Vorn::Surface* src, Vorn::Surface* dst, int x, int y, const Vorn::Rect& srcRect) override;

    Vorn::Surface* heatMap = nullptr;
    Vorn::OpenGLShader shader;
};

} // namespace KrellixAI
