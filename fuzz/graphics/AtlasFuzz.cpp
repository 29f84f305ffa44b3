// Atlas descriptions from arbitrary bytes over a real 8 x 8 image: a description is either refused or gives
// entries that only ever look inside the image, whatever the rectangles and pieces say.

#include "AtlasFuzzFiles.h"

#include "engine/base/Console.h"
#include "engine/graphics/atlas/Atlas.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    FuzzAssets::MountInput("img.xml", data, size);
    Vorn::SmartPtr<Vorn::Atlas> atlas = Vorn::Atlas::Create("img.xml", "img.", size % 2 ? "linear" : "");
    if (atlas) {
        for (const auto& [key, entry] : atlas->entries) {
            if (entry->texelX + int64_t(entry->pieces ? 0 : entry->width) > 8 ||
                entry->texelY + int64_t(entry->pieces ? 0 : entry->height) > 8)
                std::abort();
            for (int i = 0; entry->pieces && i < entry->pieceCount; ++i) {
                const Vorn::Surface::Piece& p = entry->pieces[i];
                int w = p.rotated ? p.h : p.w, h = p.rotated ? p.w : p.h;
                if (p.textureX < 0 || p.textureY < 0 || p.textureX + w > 8 || p.textureY + h > 8)
                    std::abort();
            }
        }
    }
    atlas = nullptr;
    Vorn::VfsShutdown();
    return 0;
}
