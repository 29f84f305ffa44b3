#pragma once
// Vorn::PixelDataRLE: an image kept as run-length rows of RGB565 colour with 5-bit alpha (kind 2, PF_RLE,
// pitch 0); see RLEDecoder.h for the row layout. A surface turns it into a texture, which decodes the rows
// and frees the encoded bytes. One thread at a time.

#include "engine/graphics/pixeldata/PixelData.h"

namespace Vorn {

class PixelDataRLE : public PixelData {
public:
    // Copies dataSize encoded bytes (a negative size copies nothing).
    PixelDataRLE(int width, int height, int dataSize, const uint8_t* bytes);
    ~PixelDataRLE() override;

    uint8_t* GetData() override { return data; }
    const uint8_t* GetData() const override { return data; }
    void ReleaseData() override;

    int32_t dataSize = 0;
    uint8_t* data = nullptr;
};

} // namespace Vorn
