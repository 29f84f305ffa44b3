#pragma once
// Vorn::PvrPlusImageLoader: "PVR+" files, a colour image followed by a separate alpha image in one file: magic
// "PVR+", a kinds byte (bits 0-1 the colour image's kind, bits 2-3 the alpha image's: 0 PNG, 1 PVR with PVRTC,
// 2 PVR with ETC1; alpha kind 3 repeats the colour kind), then the two complete image files back to back. The
// result is a PixelDataComposite of two textures; the alpha image stores transparency (its red channel, black
// where the result is opaque). Each part's loader is finished before the next part is read. One thread.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class PvrPlusImageLoader : public ImageLoader {
public:
    static bool Probe(File* file); // "PVR+"
    PixelData* LoadPixelData() override;

    int32_t colourKind = 0;
    int32_t alphaKind = 0;

private:
    SmartPtr<PixelData> LoadPart(int kind, const char* which);
};

} // namespace Vorn
