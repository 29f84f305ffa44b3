#pragma once
// Vorn::DdsImageLoader: DDS files with DXT1, DXT3 or DXT5 blocks ("DXT1", "DXT3", "DXT5", or "DX10" with DXGI
// formats 70-72 (BC1), 73-75 (BC2) and 76-78 (BC3)). Only the largest mipmap level is read. DXT1 and DXT5 go to
// the GPU as blocks where it has S3TC; otherwise, and always for DXT3, they are decoded in software: DXT1 to
// PF_RGB565, DXT3 and DXT5 to PF_RGBA8888. One thread.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class DdsImageLoader : public ImageLoader {
public:
    static bool Probe(File* file); // "DDS "
    PixelData* LoadPixelData() override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t format = PF_NONE; // PF_DXT1, PF_DXT5, or PF_NONE with dxt3 set
    int32_t dataSize = 0;
    bool dxt3 = false;

private:
    bool ReadHeader() override;
};

} // namespace Vorn
