/*
 * Presents a colour image and an alpha image as one RGBA8888 image that takes its size, pitch and
 * texel size from the colour part. Either part may be null, and without a colour part the size
 * stays 0 x 0. Upload and MarkUsed pass the call on to both parts.
 */
#include "engine/graphics/pixeldata/PixelDataComposite.h"

#include "engine/graphics/pixeldata/PixelDataGL.h"

namespace Vorn {

PixelDataComposite::PixelDataComposite(PixelData* colourPart, PixelData* alphaPart)
    : colour(colourPart), alpha(alphaPart) {
    kind = KIND_COMPOSITE;
    format = PF_RGBA8888;
    if (colourPart) {
        width = colourPart->width;
        height = colourPart->height;
        pitch = colourPart->pitch;
        texelWidth = colourPart->texelWidth;
        texelHeight = colourPart->texelHeight;
    }
}

PixelDataComposite::~PixelDataComposite() {
    alpha.Reset();
    colour.Reset();
}

// The kind field guards the downcast: a part in any other storage yields null, which makes Upload
// skip it.
PixelDataGL* PixelDataComposite::ColourGL() const {
    return colour && colour->kind == KIND_TEXTURE ? static_cast<PixelDataGL*>(colour.Get()) : nullptr;
}

PixelDataGL* PixelDataComposite::AlphaGL() const {
    return alpha && alpha->kind == KIND_TEXTURE ? static_cast<PixelDataGL*>(alpha.Get()) : nullptr;
}

void PixelDataComposite::Upload(int surfaceFlags) {
    // A part that is already on the GPU keeps its texture (uploading it again would leak the old name).
    if (PixelDataGL* c = ColourGL(); c && !c->uploaded)
        c->Upload(surfaceFlags);
    if (PixelDataGL* a = AlphaGL(); a && !a->uploaded)
        a->Upload(surfaceFlags);
}

void PixelDataComposite::MarkUsed() {
    if (colour)
        colour->MarkUsed();
    if (alpha)
        alpha->MarkUsed();
}

} // namespace Vorn
