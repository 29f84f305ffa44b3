#pragma once
// Vorn::PvrtcDecoder: software decoding of PVRTC1 textures (2 and 4 bits per pixel), written from the format's
// public description. The data is a Morton-ordered grid of 64-bit words (a 32-bit modulation word, then a 32-bit
// colour word holding the colours A and B and the mode bit); each pixel's two colours are the bilinear
// upscaling of the A and B colours of the four words around it, blended by its modulation value.
// Pure functions, any thread.

#include <cstddef>
#include <cstdint>

namespace Vorn {

class PvrtcDecoder {
public:
    // Bytes of data for width x height (powers of two) at 2 or 4 bits per pixel; the grid has at least 2 x 2
    // words, so small images take 16 x 8 (2 bpp) or 8 x 8 (4 bpp) pixels' worth.
    static size_t DataSize(int width, int height, int bitsPerPixel);
    // Writes width x height pixels of B, G, R, A. width and height must be powers of two; data must hold
    // DataSize bytes. Returns the bytes consumed.
    static size_t Decode(const uint8_t* data, int width, int height, int bitsPerPixel, uint8_t* outBGRA);
};

} // namespace Vorn
