#pragma once
// Vorn::EtcImageLoader: PVR files (version 2 or 3) holding ETC1 data. The blocks go to the GPU where it has ETC1;
// otherwise they are decoded in software (Vorn::Etc1Decoder) to PF_RGB888. One thread; also used by the PVR+
// loader.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class EtcImageLoader : public ImageLoader {
public:
    static bool Probe(File* file);
    PixelData* LoadPixelData() override;

    int32_t width = 0;
    int32_t height = 0;
    int32_t dataSize = 0;
};

} // namespace Vorn
