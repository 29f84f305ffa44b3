/*
 * Prefetches what drawing the entities will read, in three passes: frame slots, then frames, then
 * images. Each pass leaves its pointers in a list for the next, and null sets, frames and images
 * drop out on the way.
 */
#include "game/entity/FrameLookAhead.h"

#include "engine/graphics/surface/Surface.h"
#include "game/entity/Entity.h"
#include "game/world/AnimationSet.h"
#include "game/world/GfxAsset.h"

namespace KrellixAI {

// Touch refuses larger crowds, so these reservations spare it any allocation while it fills the
// lists.
FrameLookAhead::FrameLookAhead() {
    slots.reserve(kMostEntities);
    frames.reserve(kMostEntities);
}

void FrameLookAhead::Touch(const LiveList<Entity>& entities) {
    if (entities.Size() > kMostEntities)
        return;
    // Each pass reads only what the pass before asked for, by now (mostly) arrived; a prefetch never faults.
    slots.clear();
    entities.ForEach([&](const Entity* entity) {
        __builtin_prefetch(&entity->effects);
        // The mask keeps the index within the four animation slots.
        if (const AnimationSet* set = entity->animations[entity->currentAnimation & 3].Get()) {
            const Vorn::SmartPtr<GfxAsset>* slot = &set->FrameSlot(entity->look, entity->frameIndex);
            __builtin_prefetch(slot);
            slots.push_back(slot);
        }
    });
    frames.clear();
    for (const Vorn::SmartPtr<GfxAsset>* slot : slots) {
        if (const GfxAsset* frame = slot->Get()) {
            __builtin_prefetch(&frame->image);
            frames.push_back(frame);
        }
    }
    for (const GfxAsset* frame : frames) {
        if (const Vorn::Surface* image = frame->image.Get()) {
            __builtin_prefetch(&image->flags);
            __builtin_prefetch(&image->pieces);
        }
    }
}

} // namespace KrellixAI
