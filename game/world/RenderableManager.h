#pragma once
// KrellixAI::RenderableManager: the per-frame draw list of the world. During the world render owners append
// live renderables (Add); Render then keeps those visible in the view, sorts them by world y ascending (ties
// by world x ascending; equal positions end in no defined order), draws them in that order, so lower objects
// cover higher ones, and empties the list. What is drawn before Render lies beneath every renderable.
//
// The sort is on one integer key per entry (y, then x, in float order), so it never reads through the pointers.
// Storage for kReserved entries is set aside at construction and grows when a frame needs more, so an ordinary
// frame allocates nothing and an unusually full one still draws everything.
//
// Main thread only, inside the frame's render. Renderables must live until the end of the Render that drew them.

#include "game/world/Renderable.h"

#include "engine/base/RefCounter.h"
#include "engine/graphics/surface/Rect.h"

#include <cstdint>
#include <vector>

namespace KrellixAI {

class RenderableManager : public Vorn::RefCounter {
public:
    static constexpr std::size_t kReserved = 8192;

    RenderableManager();
    ~RenderableManager() override = default;
    RenderableManager(const RenderableManager&) = delete;
    RenderableManager& operator=(const RenderableManager&) = delete;

    // Appends r for this frame; no duplicate check (appended twice, drawn twice).
    void Add(Renderable* r) { queue.push_back(r); }
    // Filters, sorts, draws with Renderable::s_gameScale and empties the queue.
    void Render(Vorn::Surface* target, const int* camera);

    // The view rectangle (world units) Render tests against for this target size, camera and scale.
    static Vorn::Rect ViewRect(int targetWidth, int targetHeight, const int* camera, float scale);

    std::size_t GetQueuedCount() const { return queue.size(); }

private:
    // A visible renderable with its position as one integer key whose order is (y, x) in float order.
    struct Entry {
        uint64_t key;
        Renderable* renderable;
    };
    static uint64_t SortKey(float y, float x);
    // Sorts visible by key, equal keys in queue order (no allocation while the reservation holds): long lists by
    // SortRange through scratch (no comparisons but within a few entries), short ones through std::sort.
    void SortVisible();
    // Sorts n entries by key, equal keys in their order, through spare (n entries), given that they agree on the
    // key's bits above part (32: the y half decides first; 0: the x half alone): buckets by that half, each sorted
    // the same way or, when short, by insertion.
    static void SortRange(Entry* data, Entry* spare, std::size_t n, int part);

    std::vector<Renderable*> queue;
    std::vector<Entry> visible;
    std::vector<Entry> scratch;
};

} // namespace KrellixAI
