#pragma once
// Vorn::PostProcess: draws a source surface into a target with an effect the plain blits cannot express,
// usually through a program of its own. GetSupported tells which features the platform offers (bit 0x10: the
// tint program). GL (main) thread only.

#include "engine/base/RefCounter.h"
#include "engine/graphics/surface/Rect.h"

namespace Vorn {

class Surface;

class PostProcess : public RefCounter {
public:
    enum Feature { FEATURE_TINT = 0x10 };

    ~PostProcess() override = default;

    // Draws srcRect of src into dst at (x, y) plus src's draw offset, with the effect.
    virtual void Apply(Surface* src, Surface* dst, int x, int y, const Rect& srcRect) = 0;

    static int GetSupported() { return 30; }
};

} // namespace Vorn
