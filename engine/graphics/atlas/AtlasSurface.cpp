/*
 * Sets up a view that borrows its parent's pixel data and flags and shifts the texel origin by x,
 * y.
 */
#include "engine/graphics/atlas/AtlasSurface.h"

namespace Vorn {

AtlasSurface::AtlasSurface(Surface* image, int x, int y, int w, int h) : parent(image) {
    pixelData = image->pixelData;
    flags = image->flags;
    alpha = 255;
    texelX = image->texelX + x;
    texelY = image->texelY + y;
    width = w;
    height = h;
    clip = Rect{0, 0, w, h};
}

AtlasSurface::~AtlasSurface() = default;

} // namespace Vorn
