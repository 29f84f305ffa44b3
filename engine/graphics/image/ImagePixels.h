#pragma once
// Vorn::ImagePixels: any loaded pixel data as plain 8-bit rows in red, green, blue(, alpha) order, for the content
// pipeline (vorntool image convert) and tests: memory, run-length, texture (converted or compressed blocks,
// decoded in software) and composite data. Reads only CPU copies; makes no GL call. Any thread.

#include "engine/graphics/pixeldata/PixelData.h"

#include <cstdint>
#include <vector>

namespace Vorn {

struct ImagePixels {
    int width = 0;
    int height = 0;
    int channels = 0;           // 1 grey (PF_A8), 3 RGB, 4 RGBA
    std::vector<uint8_t> data;  // width x height x channels, rows top first, no gaps

    // False (and a console line) when the data holds no CPU pixels this can read (a texture already uploaded).
    bool From(const PixelData* pixels);
};

} // namespace Vorn
