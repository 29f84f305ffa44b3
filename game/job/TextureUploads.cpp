#include "game/job/TextureUploads.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <set>

namespace KrellixAI {

namespace {

// The not yet made textures behind an image's pixel data (none, one, or a composite's two), with their bytes.
long long UnmadeBytes(Vorn::PixelData* data) {
    auto bytes = [](const Vorn::PixelDataGL* texture) {
        if (!texture || texture->uploaded)
            return 0ll;
        return static_cast<long long>(texture->width) * texture->height * Vorn::BytesPerPixel(texture->format);
    };
    if (!data)
        return 0;
    if (data->kind == Vorn::PixelData::KIND_TEXTURE)
        return bytes(static_cast<Vorn::PixelDataGL*>(data));
    if (data->kind == Vorn::PixelData::KIND_COMPOSITE) {
        auto* composite = static_cast<Vorn::PixelDataComposite*>(data);
        return bytes(composite->ColourGL()) + bytes(composite->AlphaGL());
    }
    return 0;
}

} // namespace

void TextureUploads::Gather(Vorn::AssetDict& assets) {
    if (!Vorn::g_batcher)
        return;
    // Atlas entries share their atlas's texture: it is made once.
    std::set<const Vorn::PixelData*> seen;
    for (const Vorn::SmartPtr<Vorn::Surface>& surface : assets.LiveSurfaces()) {
        Vorn::PixelData* data = surface->GetPixelData();
        if (UnmadeBytes(data) > 0 && seen.insert(data).second)
            pending.push_back(surface);
    }
    // The largest first: when the level is built before all are made, what is left to its first frame is least.
    std::stable_sort(pending.begin() + std::ptrdiff_t(next), pending.end(),
                     [](const Vorn::SmartPtr<Vorn::Surface>& a, const Vorn::SmartPtr<Vorn::Surface>& b) {
                         return UnmadeBytes(a->GetPixelData()) > UnmadeBytes(b->GetPixelData());
                     });
}

void TextureUploads::Clear() {
    pending.clear();
    next = 0;
}

bool TextureUploads::Step(long long byteBudget) {
    Vorn::Batcher* batcher = Vorn::g_batcher.Get();
    if (!batcher || IsDone()) {
        Clear();
        return false;
    }
    long long spent = 0;
    while (next < pending.size() && (spent == 0 || spent < byteBudget)) {
        Vorn::Surface* surface = pending[next].Get();
        Vorn::PixelData* data = surface->GetPixelData();
        long long bytes = UnmadeBytes(data);
        // Binding the texture as a draw would makes it, with the image's filtering, and leaves the batcher's state
        // as its own. The opacity is no part of the texture: the image's own is not read, since draws built on
        // another thread may write it.
        if (bytes > 0)
            batcher->SetTexture(data, surface->flags, 255);
        spent += bytes;
        pending[next] = nullptr;
        ++next;
    }
    return true;
}

} // namespace KrellixAI
