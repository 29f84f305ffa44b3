/*
 * Sets a mark's turn and its culling box, and lays plain marks by taking a slot, filling it and
 * moving the cursor on.
 */
#include "game/effects/DecalRing.h"

#include "engine/graphics/surface/TriangleEngine.h"
#include "game/core/FloatToInt.h"

#include <cmath>

namespace KrellixAI {

void Decal::Turn(float radians, float factor) {
    angle = radians;
    scale = factor;
    Vorn::TriangleEngine::MakeMatrix(turn, radians, Vector<float>(factor, factor));
}

bool Decal::Bounds(int64_t box[4]) const {
    const Vorn::Surface* surface = picture;
    if (!surface || !std::isfinite(x) || !std::isfinite(y))
        return false;
    box[0] = TruncateToInt(float(surface->clip.x) + x - float(surface->width / 2));
    box[1] = TruncateToInt(float(surface->clip.y) + y - float(surface->height / 2));
    // Summed in 64 bits, so a left edge clamped to INT_MAX cannot overflow.
    box[2] = box[0] + surface->clip.w;
    box[3] = box[1] + surface->clip.h;
    return true;
}

void DecalRing::Add(float scaledX, float scaledY, Vorn::Surface* picture) {
    // An empty slot would end the drawing of the ring there, hiding every mark after it.
    if (!picture)
        return;
    // Lay comes first: it hands the slot's old mark to the fading list before the lines below
    // overwrite it.
    Decal& slot = Lay(picture);
    slot.Turn(0, 1.0f);
    slot.variant = 0;
    slot.x = scaledX;
    slot.y = scaledY;
    Advance();
}

} // namespace KrellixAI
