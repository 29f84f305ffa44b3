#include "game/RenderableManager.h"

#include "game/FloatToInt.h"

#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <cstring>

namespace KrellixAI {

RenderableManager::RenderableManager() {
    queue.reserve(kReserved);
    visible.reserve(kReserved);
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

void RenderableManager::Render(Vorn::Surface* target, const int* camera) {
    float scale = Renderable::s_gameScale;
    Vorn::Rect view = ViewRect(target ? target->width : 0, target ? target->height : 0, camera, scale);

    // Grows past the reservation only in a frame with more visible renderables than it holds.
    visible.clear();
    for (Renderable* r : queue)
        if (r->IsVisible(&view))
            visible.push_back(Entry{SortKey(r->y, r->x), r});
    std::sort(visible.begin(), visible.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& e : visible)
        e.renderable->Render(target, camera, scale);
    queue.clear();
}

} // namespace KrellixAI
