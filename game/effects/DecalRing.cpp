#include "game/effects/DecalRing.h"

namespace KrellixAI {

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
    slot.angle = 0;
    slot.variant = 0;
    slot.x = scaledX;
    slot.y = scaledY;
    slot.scale = 1.0f;
    Advance();
}

} // namespace KrellixAI
