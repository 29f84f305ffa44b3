/*
 * Copies compressed blocks from a file straight into a texture's storage, whose block rows can be
 * longer than the image's. Both functions report a failure on the console and leave it to the
 * caller to stop.
 */
#include "engine/graphics/image/CompressedUpload.h"
#include <memory>

#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

bool FileHolds(File* file, int64_t count, const char* what) {
    const int length = file->Length(), at = file->Tell();
    if (length < 0 || at < 0 || count < 0 || int64_t(length) - at < count) {
        // With length 100, position 28 and count 80, 72 bytes are left and the line says 8.
        ConsolePrint("%s image: the file ends %lld bytes early", what,
                     (long long)(count - (int64_t(length) - int64_t(at))));
        return false;
    }
    return true;
}

PixelDataGL* ReadBlockTexture(File* file, int width, int height, PixelFormat format, int blockBytes,
                              const char* what) {
    std::unique_ptr<PixelDataGL> texture(new PixelDataGL(width, height, format));
    uint8_t* storage = texture->GetData();
    const size_t rowBytes = size_t((width + 3) / 4) * size_t(blockBytes);
    // An image 10 wide has 3 blocks a row; in a texture 16 wide the next row starts 4 blocks on.
    const size_t textureRowBytes = size_t((texture->upload->textureWidth + 3) / 4) * size_t(blockBytes);
    const int rows = (height + 3) / 4;
    // Checked before the first write, as the loop below relies on every row fitting.
    if (!storage || textureRowBytes * size_t(rows) > size_t(texture->upload->size)) {
        ConsolePrint("%s image: no block storage for %i x %i", what, width, height);
        return nullptr;
    }
    for (int y = 0; y < rows; ++y) {
        if (!ReadExactly(file, storage + size_t(y) * textureRowBytes, int(rowBytes))) {
            ConsolePrint("%s image: short block data", what);
            return nullptr;
        }
    }
    return texture.release();
}

} // namespace Vorn
