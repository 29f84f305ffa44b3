/*
 * Holds its own copy of the encoded bytes until ReleaseData or destruction.
 */
#include "engine/graphics/pixeldata/PixelDataRLE.h"

#include <cstring>

namespace Vorn {

PixelDataRLE::PixelDataRLE(int w, int h, int size, const uint8_t* bytes) {
    kind = KIND_RLE;
    format = PF_RLE;
    pitch = 0;
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    dataSize = size > 0 && bytes ? size : 0;
    // Even empty input gets one byte, so GetData is not null before ReleaseData.
    data = new uint8_t[dataSize > 0 ? dataSize : 1];
    if (dataSize > 0)
        std::memcpy(data, bytes, size_t(dataSize));
}

PixelDataRLE::~PixelDataRLE() { delete[] data; }

void PixelDataRLE::ReleaseData() {
    delete[] data;
    data = nullptr;
    dataSize = 0;
}

} // namespace Vorn
