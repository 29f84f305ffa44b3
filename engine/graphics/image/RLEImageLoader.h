#pragma once
// Vorn::RLEImageLoader: "CRLE" files, run-length images: magic "CRLE", int32 width, int32 height, int32 data size
// S (little-endian), then S bytes of PF_RLE rows (engine/graphics/pixeldata/RLEDecoder.h). Whole-file loader;
// every row is checked before the image is accepted. One thread.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class RLEImageLoader : public ImageLoader {
public:
    static bool Probe(File* file); // the first four bytes are "CRLE"
    PixelData* LoadPixelData() override;
};

} // namespace Vorn
