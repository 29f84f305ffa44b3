#pragma once
// Mivo::MivoItem<T>: the fields that controls and graphics share (position, flags, alpha, compositing surface,
// tree node) and the absolute-position walk both use. T is Mivo::Control or Mivo::Graphic; the item's node is a
// Mivo::Node<T>. One thread at a time, as the screen.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "gui/Node.h"

#include <cstdint>
#include <limits>

namespace Mivo {

template <class T>
class MivoItem : public Vorn::RefCounter {
public:
    MivoItem() = default;
    ~MivoItem() override = default;
    MivoItem(const MivoItem&) = delete;
    MivoItem& operator=(const MivoItem&) = delete;

    virtual Vorn::Rect GetSize() { return Vorn::Rect{}; }
    virtual Vorn::Rect GetBounds() { return Vorn::Rect{}; }

    // The parent node's item, or null.
    T* GetParentItem() const { return node && node->parent ? node->parent->item : nullptr; }

    // Absolute position: the own position, plus the parent's absolute position while relative. A compositing
    // item that is drawing into its own surface is that surface's origin and adds nothing.
    float GetAbsX() const {
        float sum = 0;
        for (const MivoItem* item = this; item; item = item->GetParentItem()) {
            if (item->compositing && item->renderingOwnSurface)
                break;
            sum += item->x;
            if (!item->relative)
                break;
        }
        return sum;
    }
    float GetAbsY() const {
        float sum = 0;
        for (const MivoItem* item = this; item; item = item->GetParentItem()) {
            if (item->compositing && item->renderingOwnSurface)
                break;
            sum += item->y;
            if (!item->relative)
                break;
        }
        return sum;
    }

    Vorn::SmartPtr<Vorn::Surface> compositingSurface;
    float x = 0;
    float y = 0;
    bool relative = false;
    int32_t alpha = 255;
    bool alphaLock = false;
    bool visible = true;
    bool visibilityLock = false;
    bool touchable = false;
    bool touchableLock = false;
    bool compositing = false;
    bool renderingOwnSurface = false;
    int32_t compositingWidth = 0;
    int32_t compositingHeight = 0;
    bool clip = false;
    Node<T>* node = nullptr;
};

// A float coordinate as an int, saturated to the int range (NaN gives 0): positions are floats that scripts and
// layouts set freely, and converting one outside the range is undefined.
inline int SaturateCoord(float v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(v);
}

// Round half away from zero, where a rectangle needs integers; saturated as above.
inline int RoundCoord(float v) {
    return SaturateCoord(v > 0 ? v + 0.5f : v - 0.5f);
}

// A 64-bit result of rectangle arithmetic, saturated back to the int range.
inline int SaturateInt(int64_t v) {
    return v > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
           : v < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                 : int(v);
}

// R cut by C: the overlap, never with a negative size. Edges are summed in 64 bits, so huge sizes cannot wrap.
inline Vorn::Rect CutRect(const Vorn::Rect& r, const Vorn::Rect& c) {
    Vorn::Rect out;
    out.x = r.x > c.x ? r.x : c.x;
    out.y = r.y > c.y ? r.y : c.y;
    int64_t rRight = int64_t(r.x) + r.w, cRight = int64_t(c.x) + c.w;
    int64_t rBottom = int64_t(r.y) + r.h, cBottom = int64_t(c.y) + c.h;
    int64_t right = (rRight < cRight ? rRight : cRight) - out.x;
    int64_t bottom = (rBottom < cBottom ? rBottom : cBottom) - out.y;
    out.w = right > 0 ? SaturateInt(right) : 0;
    out.h = bottom > 0 ? SaturateInt(bottom) : 0;
    return out;
}

// Whether (x, y) lies in R, edges included; the far edges in 64 bits.
inline bool HoldsPoint(const Vorn::Rect& r, int x, int y) {
    return r.x <= x && x <= int64_t(r.x) + r.w && r.y <= y && y <= int64_t(r.y) + r.h;
}

// R cut to the area (0, 0, w, h) of a surface.
inline Vorn::Rect CutToArea(const Vorn::Rect& r, int w, int h) {
    return CutRect(r, Vorn::Rect{0, 0, w, h});
}

} // namespace Mivo
