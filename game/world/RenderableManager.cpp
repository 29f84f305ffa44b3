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

void RenderableManager::RadixSort(Entry* data, Entry* spare, std::size_t n) {
    // Six passes of 11 bits cover the 64-bit key; all counts come from one walk, and a pass whose digit is the
    // same for every entry is skipped (usually the high bits of x and y).
    constexpr int kBits = 11, kPasses = 6;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    static thread_local uint32_t counts[kPasses][kBuckets];
    std::memset(counts, 0, sizeof counts);
    for (std::size_t i = 0; i < n; ++i)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[pass][(data[i].key >> (pass * kBits)) & (kBuckets - 1)];
    Entry* from = data;
    Entry* to = spare;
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
    if (from != data)
        std::memcpy(data, from, n * sizeof(Entry));
}

void RenderableManager::SortVisible() {
    const std::size_t n = visible.size();
    if (n < 256) {
        std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return;
    }
    // The entries are dealt into buckets by the high bits of their y part (a function of the key that never
    // decreases as the key grows, so bucket order agrees with key order), keeping queue order within a bucket;
    // each bucket, a handful of entries, is then put in order by insertion, which keeps equal keys in queue order
    // too. A frame's thousand entries cost one counting pass instead of the radix sort's six. A crowded bucket
    // (many equal y) goes through the radix sort, which is stable as well.
    uint32_t low = UINT32_MAX, high = 0;
    for (const Entry& e : visible) {
        const uint32_t y = uint32_t(e.key >> 32);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    scratch.resize(n);
    if (low == high) {
        RadixSort(visible.data(), scratch.data(), n);
        return;
    }
    constexpr int kBucketBits = 11;
    constexpr std::size_t kBuckets = std::size_t(1) << kBucketBits, kCrowded = 48;
    const int width = 32 - __builtin_clz(high - low);
    const int shift = width > kBucketBits ? width - kBucketBits : 0;
    auto bucket = [low, shift](const Entry& e) { return (uint32_t(e.key >> 32) - low) >> shift; };
    uint32_t start[kBuckets + 1] = {};
    for (const Entry& e : visible)
        ++start[bucket(e) + 1];
    for (std::size_t b = 1; b <= kBuckets; ++b)
        start[b] += start[b - 1];
    uint32_t next[kBuckets];
    std::memcpy(next, start, sizeof next);
    Entry* dealt = scratch.data();
    for (const Entry& e : visible)
        dealt[next[bucket(e)]++] = e;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        const uint32_t begin = start[b], end = start[b + 1];
        if (end - begin > kCrowded) {
            RadixSort(dealt + begin, visible.data(), end - begin);
            continue;
        }
        for (uint32_t i = begin + 1; i < end; ++i) {
            const Entry e = dealt[i];
            uint32_t j = i;
            for (; j > begin && dealt[j - 1].key > e.key; --j)
                dealt[j] = dealt[j - 1];
            dealt[j] = e;
        }
    }
    visible.swap(scratch);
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
