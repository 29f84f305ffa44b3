#pragma once
// KrellixAI::IsoSetElement: one rectangle of an iso set's element image, drawn through the draw list at its own
// depth line (the set's y plus the record's y and depth, halved into world units), so actors sort in front of
// or behind it. The set creates, owns and deletes its elements.
//
// Built on the level-loading thread; drawn on the main thread.

#include "game/world/Renderable.h"

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

class IsoSetElement : public Renderable {
public:
    // record: the element's rectangle in the element image, file units (halved here); depth: the record's depth
    // already halved; setPosition: the set's world position.
    IsoSetElement(Vorn::Surface* image, const Vorn::Rect& record, int depth, const Vector<float>& setPosition,
                  float scale);
    ~IsoSetElement() override = default;

    // Blits the source rectangle where it lies in the element image placed at the set's scaled position.
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    Vorn::SmartPtr<Vorn::Surface> image;
    Vorn::Rect source; // in the element image, scaled pixels
    Vorn::Rect bounds; // the whole element image at the set's position, scaled pixels (for culling)
    int depthOffset;   // record y / 2 + depth / 2, world units
};

} // namespace KrellixAI
