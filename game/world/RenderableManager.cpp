#include "game/world/RenderableManager.h"

#include "game/core/FloatToInt.h"

#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <bit>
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

void RenderableManager::SortRange(Entry* data, Entry* spare, std::size_t n, int part) {
    // Insertion moves an entry past all the bigger ones before it: past a dozen entries (a crowd's bucket holds
    // up to thirty) another bucket pass costs less.
    constexpr std::size_t kShort = 12;
    if (n <= kShort) {
        // Insertion keeps equal keys in their order.
        for (std::size_t i = 1; i < n; ++i) {
            const Entry e = data[i];
            std::size_t j = i;
            for (; j > 0 && data[j - 1].key > e.key; --j)
                data[j] = data[j - 1];
            data[j] = e;
        }
        return;
    }
    uint32_t low = UINT32_MAX, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(data[i].key >> part);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (low == high) {
        if (part == 32)
            SortRange(data, spare, n, 0);   // one row: x alone decides
        return;                             // else all keys equal: already in order
    }
    // Dealt into buckets by the top bits of the part above its lowest (a function of the key that never decreases
    // as the key grows, so the buckets' order agrees with the keys'), in order within each bucket; two to four
    // entries a bucket on average, and a bucket that holds more is sorted the same way over its own span, at least
    // 2^4 times narrower (so this goes at most eight deep for each part).
    constexpr int kMostBucketBits = 11;
    const int bucketBits = std::clamp(int(std::bit_width(n)) - 2, 4, kMostBucketBits);
    const std::size_t buckets = std::size_t(1) << bucketBits;
    const int width = std::bit_width(high - low);
    const int shift = width > bucketBits ? width - bucketBits : 0;
    auto bucket = [low, shift, part](const Entry& e) { return (uint32_t(e.key >> part) - low) >> shift; };
    // Counted one place up and summed, each bucket's first place; dealing moves it to its end.
    uint32_t place[(std::size_t(1) << kMostBucketBits) + 1];
    std::memset(place, 0, (buckets + 1) * sizeof place[0]);
    for (std::size_t i = 0; i < n; ++i)
        ++place[bucket(data[i]) + 1];
    for (std::size_t b = 1; b < buckets; ++b)
        place[b] += place[b - 1];
    for (std::size_t i = 0; i < n; ++i)
        spare[place[bucket(data[i])]++] = data[i];
    uint32_t begin = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const uint32_t end = place[b];
        if (end - begin > 1)
            SortRange(spare + begin, data + begin, end - begin, part);   // data's part is free once dealt
        begin = end;
    }
    std::memcpy(data, spare, n * sizeof(Entry));
}

void RenderableManager::SortVisible() {
    const std::size_t n = visible.size();
    if (n < 256) {
        std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return;
    }
    scratch.resize(n);
    SortRange(visible.data(), scratch.data(), n, 32);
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
