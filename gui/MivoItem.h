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

// Round half away from zero, where a rectangle needs integers.
inline int RoundCoord(float v) {
    return v > 0 ? int(v + 0.5f) : int(v - 0.5f);
}

// R cut by C: the overlap, never with a negative size.
inline Vorn::Rect CutRect(const Vorn::Rect& r, const Vorn::Rect& c) {
    Vorn::Rect out;
    out.x = r.x > c.x ? r.x : c.x;
    out.y = r.y > c.y ? r.y : c.y;
    int right = (r.x + r.w < c.x + c.w ? r.x + r.w : c.x + c.w) - out.x;
    int bottom = (r.y + r.h < c.y + c.h ? r.y + r.h : c.y + c.h) - out.y;
    out.w = right > 0 ? right : 0;
    out.h = bottom > 0 ? bottom : 0;
    return out;
}

// R cut to the area (0, 0, w, h) of a surface.
inline Vorn::Rect CutToArea(const Vorn::Rect& r, int w, int h) {
    return CutRect(r, Vorn::Rect{0, 0, w, h});
}

} // namespace Mivo
