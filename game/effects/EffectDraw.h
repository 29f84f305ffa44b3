#pragma once
// Small drawing helpers the effects share: a picture's whole rectangle and a colour channel clamped into a byte.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <cstdint>

namespace KrellixAI {

inline Vorn::Rect WholePicture(const Vorn::Surface* picture) {
    return Vorn::Rect{0, 0, picture->width, picture->height};
}

inline uint8_t ClampToByte(float value) {
    return uint8_t(std::clamp(value, 0.0f, 255.0f));
}

} // namespace KrellixAI
