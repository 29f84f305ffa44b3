#pragma once
// Vorn::AtlasSurface: a surface that shows a rectangle of an atlas image without copying pixels. It shares the
// image's pixel data and flags, starts its texels at the rectangle's corner and keeps the image alive, so an
// entry still held by game code stays drawable after its atlas is gone. Assembled (trimmed) sprites are views of
// (0, 0, w, h) that also carry pieces. An atlas entry never ends: Update stays the surface's own.
//
// Threads: built on loader threads with the atlas (no GL call); drawn on the main thread.

#include "engine/graphics/surface/Surface.h"

namespace Vorn {

class AtlasSurface : public Surface {
public:
    // parent must not be null.
    AtlasSurface(Surface* parent, int x, int y, int w, int h);
    ~AtlasSurface() override;

    SmartPtr<Surface> parent;
};

} // namespace Vorn
