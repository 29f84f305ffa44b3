#pragma once
// Vorn::PvrImageLoader: PVR files (version 2 or 3) holding PVRTC data at 2 or 4 bits per pixel, power-of-two
// sides. The blocks go to the GPU where it has PVRTC; otherwise they are decoded in software
// (Vorn::PvrtcDecoder) to PF_RGBA8888. Only the largest mipmap level is read. One thread; also used by the PVR+
// loader, which reads several images in a row from one file.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class PvrImageLoader : public ImageLoader {
public:
    static bool Probe(File* file);
    PixelData* LoadPixelData() override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t format = PF_NONE;
    int32_t dataSize = 0;
};

} // namespace Vorn
