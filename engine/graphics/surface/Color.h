#pragma once
// Vorn::Color: four bytes {r, g, b, a}, 0 to 255; a is the opacity (255 opaque).

#include <cstdint>

namespace Vorn {

struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

} // namespace Vorn
