#pragma once
// The drawing step the heat passes share: the batcher's normal texture set-up for src onto dst (no colour key,
// normal blending) and one white quad of srcRect at (x, y) plus src's draw offset, with whatever program the
// pass selected. GL (main) thread only.

namespace Vorn {
class OpenGLBatcher;
class Surface;
struct Rect;
} // namespace Vorn

namespace KrellixAI {

void DrawHeatQuad(Vorn::OpenGLBatcher* batcher, Vorn::Surface* src, Vorn::Surface* dst, int x, int y,
                  const Vorn::Rect& srcRect);

} // namespace KrellixAI
