#pragma once
// DecalRing: the level's floor marks (splats, explosion holes, last frames of finished animations) in a fixed ring
// of 256 slots, so that painting never allocates; a mark pushed out of the ring moves to the fading list and
// fades out there. Slots fill in order, so the used slots are a prefix until the cursor wraps; drawing stops at
// the first empty slot. Positions are stored already multiplied by the game scale. A slot points at its picture
// without a reference of its own: the ring holds one reference on each distinct picture its slots show, for as
// long as a slot shows it. Main thread only.

#include "game/effects/Decal.h"
#include "game/effects/FadingMarks.h"
#include "game/effects/HeldPictures.h"

#include <array>
#include <cstddef>

namespace KrellixAI {

class DecalRing {
public:
    static constexpr int kSlots = 256;
    static constexpr std::size_t kFadingRoom = FadingMarks::kRoom;

    // The slot written next, showing picture (not null), after moving a mark still in it to the fading list; the
    // caller fills in the rest and calls Advance. Fade time and factor keep what the slot had.
    Decal& Lay(Vorn::Surface* picture) {
        Decal& slot = slots[std::size_t(cursor)];
        if (slot.picture)
            fading.Add(slot);
        if (slot.picture != picture) {
            held.Hold(picture);
            if (slot.picture)
                held.Release(slot.picture);
            slot.picture = picture;
        }
        return slot;
    }
    void Advance() { cursor = (cursor + 1) & (kSlots - 1); }
    // A plain mark: the picture at the scaled position, angle 0, variant 0, scale 1; nothing without a picture.
    void Add(float scaledX, float scaledY, Vorn::Surface* picture);

    const std::array<Decal, kSlots>& GetSlots() const { return slots; }
    // Kept in the order the marks left the ring.
    FadingMarks& GetFading() { return fading; }
    int GetCursor() const { return cursor; }

private:
    HeldPictures held{kSlots};
    std::array<Decal, kSlots> slots;
    FadingMarks fading;
    int cursor = 0;
};

} // namespace KrellixAI
