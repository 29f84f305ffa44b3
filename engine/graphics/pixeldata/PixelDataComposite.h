#pragma once
// Vorn::PixelDataComposite: a colour texture with a separate alpha texture (kind 5, PF_RGBA8888), drawn by the
// batcher with the composite program (alpha part on unit 0, colour part on unit 1). GL thread for Upload.

#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/base/SmartPtr.h"

namespace Vorn {

class PixelDataGL;

class PixelDataComposite : public PixelData {
public:
    // Size, pitch and texel sizes come from the colour part.
    PixelDataComposite(PixelData* colour, PixelData* alpha);
    ~PixelDataComposite() override;

    // Uploads the colour part, then the alpha part.
    void Upload(int surfaceFlags);
    void MarkUsed() override;

    PixelDataGL* ColourGL() const;
    PixelDataGL* AlphaGL() const;

    SmartPtr<PixelData> colour;
    SmartPtr<PixelData> alpha;
};

} // namespace Vorn
