#pragma once
// Drawing helpers shared by the particle classes. Many particles share one picture, so each writes its own alpha
// into the picture's alpha byte right before its draw. Main thread only.

#include "engine/application/AssetDict.h"
#include "engine/graphics/surface/Surface.h"

#include <cstdint>

namespace KrellixAI {

namespace ParticleDraw {

// A float alpha as the byte the surfaces take (clamped to 0..255, truncated).
inline uint8_t AlphaByte(float alpha) {
    if (!(alpha > 0))
        return 0;
    return alpha >= 255 ? uint8_t(255) : uint8_t(alpha);
}

// The whole image turned by angle and scaled by scale about its centre, which lands on (x, y), at alpha.
inline void BlitCentred(Vorn::Surface* target, Vorn::Surface* image, float x, float y, float angle, float scale,
                        float alpha) {
    if (!image)
        return;
    image->alpha = AlphaByte(alpha);
    const Vorn::Rect whole{0, 0, image->width, image->height};
    target->BlitRotated(image, x, y, angle, Vector<float>(scale, scale),
                        Vector<float>(float(image->width / 2), float(image->height / 2)), 0, whole);
}

// A picture from the asset dictionary; null without one (tests) or when it does not load.
inline Vorn::SmartPtr<Vorn::Surface> Picture(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : Vorn::SmartPtr<Vorn::Surface>();
}

} // namespace ParticleDraw

} // namespace KrellixAI
