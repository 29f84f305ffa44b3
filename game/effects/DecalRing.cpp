#include "game/effects/DecalRing.h"

#include "engine/graphics/surface/TriangleEngine.h"

namespace KrellixAI {

void Decal::Turn(float radians, float factor) {
    angle = radians;
    scale = factor;
    Vorn::TriangleEngine::MakeMatrix(turn, radians, Vector<float>(factor, factor));
}

Decal& DecalRing::Recycle() {
    Decal& slot = slots[std::size_t(cursor)];
    if (slot.picture)
        fading.push_back(slot);
    return slot;
}

void DecalRing::Add(float scaledX, float scaledY, Vorn::Surface* picture) {
    // An empty slot would end the drawing of the ring there, hiding every mark after it.
    if (!picture)
        return;
    Decal& slot = Recycle();
    slot.picture = picture;
    slot.Turn(0, 1.0f);
    slot.variant = 0;
    slot.x = scaledX;
    slot.y = scaledY;
    Advance();
}

} // namespace KrellixAI
