#pragma once
// Vorn::RLEEncoder: builds run-length pixel data (PF_RLE, see engine/graphics/pixeldata/RLEDecoder.h) from an
// RGBA8888 image, the encoding half of Vorn::PixelDataRLE. Pure functions, any thread.
//
// Per row: transparent pixels (5-bit alpha 0) form kind-0 runs; opaque (5-bit alpha 31) and translucent pixels
// keep a pending fill or literal of RGB565 colours (with the 5-bit alpha for translucent ones) that a change of
// class or the row's end emits. A run's count is 16 bits and a row's byte length too: longer runs are split and a
// row whose encoding does not fit 65535 bytes is refused.

#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"

#include <cstdint>
#include <vector>

namespace Vorn {

class RLEEncoder {
public:
    // Encodes width x height four-byte pixels (blue, green, red, alpha; no row gaps) into out; false (and a
    // console line) when a row is too long for the format.
    static bool Encode(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out);
    // A new PixelDataRLE (count 0) of a PF_RGBA8888 source read through its const GetData, or null.
    static PixelDataRLE* FromPixelData(const PixelData* source);
};

} // namespace Vorn
