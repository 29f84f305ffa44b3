#pragma once
// Helpers shared by the compressed-texture loaders: copying an image's blocks into the block storage of a
// power-of-two texture, and checking that a file still holds the bytes a header promises. Any thread.

#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/vfs/File.h"

#include <cstddef>
#include <cstdint>

namespace Vorn {

// True when `count` more bytes follow the file's current position; else a console line naming `what`.
bool FileHolds(File* file, int64_t count, const char* what);

// A texture of width x height in a compressed 4 x 4 block format (DXT1, DXT5, ETC1) filled from the file: block
// rows of the image go one texture-wide block row apart in the storage. Null on a short read.
PixelDataGL* ReadBlockTexture(File* file, int width, int height, PixelFormat format, int blockBytes,
                              const char* what);

} // namespace Vorn
