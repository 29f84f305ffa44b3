#include "game/world/RenderableManager.h"

#include "game/core/FloatToInt.h"

#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <cstring>

namespace KrellixAI {

RenderableManager::RenderableManager() {
    queue.reserve(kReserved);
    visible.reserve(kReserved);
    scratch.reserve(kReserved);
}

Vorn::Rect RenderableManager::ViewRect(int targetWidth, int targetHeight, const int* camera, float scale) {
    Vorn::Rect view{camera[0], camera[1], targetWidth, targetHeight};
    if (scale != 1.0f && scale > 0.0f) {
        float inverse = 1.0f / scale;
        auto toWorld = [inverse](int v) { return TruncateToInt(float(v) * inverse); };
        view = Vorn::Rect{toWorld(view.x), toWorld(view.y), toWorld(view.w), toWorld(view.h)};
    }
    return view;
}

// Maps a float to an unsigned integer of the same order (negative values below positive ones, -0 equal to 0),
// so that the sort compares one integer per entry and never dereferences a renderable.
uint64_t RenderableManager::SortKey(float y, float x) {
    auto ordered = [](float f) {
        f += 0.0f; // -0 becomes +0: they compare equal as floats
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    };
    return (uint64_t(ordered(y)) << 32) | ordered(x);
}

void RenderableManager::SortVisible() {
    const std::size_t n = visible.size();
    if (n < 256) {
        std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return;
    }
    // Six passes of 11 bits cover the 64-bit key; all counts come from one walk, and a pass whose digit is the
    // same for every entry is skipped (usually the high bits of x and y).
    constexpr int kBits = 11, kPasses = 6;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    static thread_local uint32_t counts[kPasses][kBuckets];
    std::memset(counts, 0, sizeof counts);
    for (const Entry& e : visible)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[pass][(e.key >> (pass * kBits)) & (kBuckets - 1)];
    scratch.resize(n);
    Entry* from = visible.data();
    Entry* to = scratch.data();
    for (int pass = 0; pass < kPasses; ++pass) {
        uint32_t* count = counts[pass];
        if (count[(from[0].key >> (pass * kBits)) & (kBuckets - 1)] == n)
            continue;
        uint32_t sum = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            uint32_t c = count[b];
            count[b] = sum;
            sum += c;
        }
        for (std::size_t i = 0; i < n; ++i)
            to[count[(from[i].key >> (pass * kBits)) & (kBuckets - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != visible.data())
        std::memcpy(visible.data(), from, n * sizeof(Entry));
}

void RenderableManager::Render(Vorn::Surface* target, const int* camera) {
    float scale = Renderable::s_gameScale;
    Vorn::Rect view = ViewRect(target ? target->width : 0, target ? target->height : 0, camera, scale);

    // Grows past the reservation only in a frame with more visible renderables than it holds.
    visible.clear();
    for (Renderable* r : queue)
        if (r->IsVisible(&view))
            visible.push_back(Entry{SortKey(r->y, r->x), r});
    SortVisible();
    for (const Entry& e : visible)
        e.renderable->Render(target, camera, scale);
    queue.clear();
}

} // namespace KrellixAI
