/*
 * Resolves an image name to a surface along one of two paths. GetImageAsset asks the installed
 * getter first; if that answers, even with a null surface, the answer is final, and otherwise
 * LoadImageAssetFile opens the file itself. The getter pointer is the only shared state, atomic so
 * that it can be swapped while other threads ask.
 */
#include "engine/graphics/atlas/ImageAssets.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/vfs/Vfs.h"

#include <atomic>

namespace Vorn {

namespace {

std::atomic<ImageAssetGetter> s_getter{nullptr};

} // namespace

void SetImageAssetGetter(ImageAssetGetter getter) { s_getter.store(getter, std::memory_order_release); }

bool GetImageAssetFromDictionary(const NarrowString& name, SmartPtr<Surface>& out) {
    ImageAssetGetter getter = s_getter.load(std::memory_order_acquire);
    return getter && getter(name, out);
}

SmartPtr<Surface> LoadImageAssetFile(const NarrowString& name) {
    size_t at = name.rfind('@');
    NarrowString path(at == NarrowString::npos ? name : NarrowString(name.substr(0, at)));
    SmartPtr<File> file = OpenFile(path.c_str());
    if (!file) {
        path = ImageLoader::FindImageFile(path);
        if (path.empty()) {
            ConsolePrint("Image \"%s\" not found", name.c_str());
            return nullptr;
        }
    }
    // The open only showed that the path exists; LoadSurface takes the path, so the handle is
    // released first.
    file = nullptr;
    SmartPtr<Surface> surface = ImageLoader::LoadSurface(path);
    if (!surface)
        ConsolePrint("Image \"%s\" did not load", path.c_str());
    return surface;
}

SmartPtr<Surface> GetImageAsset(const NarrowString& name) {
    SmartPtr<Surface> surface;
    if (GetImageAssetFromDictionary(name, surface)) {
        if (!surface)
            ConsolePrint("Image \"%s\" did not load", name.c_str());
        return surface;
    }
    return LoadImageAssetFile(name);
}

} // namespace Vorn
