// "vorntool image convert IN OUT.png" decodes any image the engine reads (PNG, JPEG, JPGA, CRLE, C565, DDS, PVR,
// PVR+) through the engine's own loaders and writes what they produce as a PNG: the content pipeline's way to
// look at an asset exactly as the game decodes it. IN is opened through the engine's virtual file system with
// its folder mounted, so a JPGA's paths are relative to that folder. Compressed textures are decoded in software.

#include "Command.h"
#include "HostFiles.h"

#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/ImagePixels.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool DecodeImage(const std::string& path, Vorn::ImagePixels& pixels) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    Vorn::ImageLoader::SetSoftwareDecoding(true);
    Vorn::VfsInit();
    Vorn::Mount(new Vorn::HostFolderMount(folder));
    bool ok = false;
    {
        Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(name.c_str());
        if (!file) {
            std::fprintf(stderr, "vorntool image convert: %s does not open\n", path.c_str());
        } else {
            Vorn::SmartPtr<Vorn::PixelData> data = Vorn::ImageLoader::LoadPixels(file.Get());
            if (!data)
                std::fprintf(stderr, "vorntool image convert: %s is not an image the engine reads\n", path.c_str());
            else
                ok = pixels.From(data.Get());
        }
    }
    Vorn::VfsShutdown();
    return ok;
}

int Convert(VornTool::Arguments& args) {
    if (!args.ExpectPositional(2) || !args.ExpectOptions({}))
        return VornTool::kExitUsage;
    const std::string in = args.Positional()[0], out = args.Positional()[1];
    Vorn::ImagePixels pixels;
    if (!DecodeImage(in, pixels))
        return VornTool::kExitFailed;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width);
    image.height = png_uint_32(pixels.height);
    image.format = pixels.channels == 1 ? PNG_FORMAT_GRAY : pixels.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data.data(), 0, nullptr)) {
        std::fprintf(stderr, "vorntool image convert: PNG encoding failed: %s\n", image.message);
        return VornTool::kExitFailed;
    }
    std::vector<unsigned char> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data.data(), 0, nullptr)) {
        std::fprintf(stderr, "vorntool image convert: PNG encoding failed: %s\n", image.message);
        return VornTool::kExitFailed;
    }
    png.resize(size);
    if (!VornTool::WriteHostFile(out, png.data(), png.size()))
        return VornTool::kExitFailed;
    std::printf("%s: %i x %i, %i channel(s) -> %s\n", in.c_str(), pixels.width, pixels.height, pixels.channels,
                out.c_str());
    return VornTool::kExitOk;
}

} // namespace

VORNTOOL_COMMAND("image", "convert", "IN OUT.png", "decode any image the engine reads and store it as PNG", Convert);
