// Every image loader over arbitrary bytes, through the framework's format choice: the first byte chooses between
// software decoding and the GPU block path (which only fills block storage here; no GL is touched), the rest is
// the file. A JPGA's paths all open the same bytes. Whatever loads is also turned into plain pixels. Loaders must
// refuse damaged files without reading or writing out of bounds.

#include "engine/base/Console.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/ImagePixels.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class BytesFile : public Vorn::File {
public:
    BytesFile(const uint8_t* data, size_t size) : data(data), size(size) {}
    int Read(void* buffer, int count) override {
        if (count <= 0 || position >= size)
            return 0;
        const size_t n = std::min(size_t(count), size - position);
        std::memcpy(buffer, data + position, n);
        position += n;
        return int(n);
    }
    int Write(const void*, int) override { return 0; }
    bool Seek(int offset, int whence) override {
        const long long base = whence == kSeekSet ? 0 : whence == kSeekCurrent ? (long long)position : (long long)size;
        const long long to = base + offset;
        if (to < 0 || to > (long long)size)
            return false;
        position = size_t(to);
        return true;
    }
    int Tell() override { return int(position); }
    int Length() override { return int(size); }
    bool Close() override { return true; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

const uint8_t* g_data = nullptr;
size_t g_size = 0;

class InputMount : public Vorn::VfsMount {
public:
    InputMount() : VfsMount("", 0) {}
    Vorn::File* OpenRead(const char*) override { return new BytesFile(g_data, g_size); }
    Vorn::File* OpenWrite(const char*) override { return nullptr; }
};

void Quiet(const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        Vorn::SetConsoleSink(&Quiet, nullptr);
        Vorn::OpenGL::AddExtensions("GL_EXT_texture_compression_s3tc GL_OES_compressed_ETC1_RGB8_texture "
                                    "GL_IMG_texture_compression_pvrtc");
        Vorn::VfsInit();
        Vorn::Mount(new InputMount);
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    Vorn::ImageLoader::SetSoftwareDecoding((data[0] & 1) != 0);
    g_data = data + 1;
    g_size = size - 1;
    Vorn::SmartPtr<Vorn::File> file = new BytesFile(g_data, g_size);
    Vorn::SmartPtr<Vorn::PixelData> pixels = Vorn::ImageLoader::LoadPixels(file.Get());
    if (pixels) {
        Vorn::ImagePixels plain;
        plain.From(pixels.Get());
    }
    return 0;
}
