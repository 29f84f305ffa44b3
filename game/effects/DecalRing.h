#pragma once
// DecalRing: the level's floor marks (splats, explosion holes, last frames of finished animations) in a fixed ring
// of 256 slots, so that painting never allocates; a mark pushed out of the ring moves to the fading list and
// fades out there. Slots fill in order, so the used slots are a prefix until the cursor wraps; drawing stops at
// the first empty slot. Positions are stored already multiplied by the game scale. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Surface.h"

#include <array>
#include <cstddef>
#include <vector>

namespace KrellixAI {

struct Decal {
    // Sets angle and scale with the matrix they make. A mark keeps its turn for life and a bloody blast lays
    // thousands of marks, so the sine and cosine are taken once here rather than at every frame's drawing.
    void Turn(float radians, float factor);

    Vorn::SmartPtr<Vorn::Surface> picture;   // null: empty slot
    float x = 0;
    float y = 0;
    float scale = 1.0f;   // angle and scale: read them; set them through Turn
    float angle = 0;      // radians
    Vorn::Matrix2 turn{1.0f, -0.0f, 0.0f, 1.0f};   // of angle and scale, exactly as the rotated blit makes it
    int variant = 0;      // the rotated blit's mirror argument
    float fadeTime = 1.0f;   // in the fading list: the time left
    float fadeFactor = 1.0f;
};

class DecalRing {
public:
    static constexpr int kSlots = 256;
    // Room for the marks a busy level has fading at once, taken when the level starts: a list that outgrows its
    // room copies itself into a new one twice the size, whose pages then stay resident for the rest of the level.
    // Room not yet written costs address space only.
    static constexpr std::size_t kFadingRoom = 4096;

    DecalRing() { fading.reserve(kFadingRoom); }

    // The slot written next, after moving a picture still in it to the fading list; the caller fills it and
    // calls Advance. Fade time and factor keep what the slot had.
    Decal& Recycle();
    void Advance() { cursor = (cursor + 1) & (kSlots - 1); }
    // A plain mark: the picture at the scaled position, angle 0, variant 0, scale 1; nothing without a picture.
    void Add(float scaledX, float scaledY, Vorn::Surface* picture);

    const std::array<Decal, kSlots>& GetSlots() const { return slots; }
    // Kept in the order the marks left the ring; its capacity is kept, so fading allocates only while the list
    // grows past its room and its largest size so far.
    std::vector<Decal>& GetFading() { return fading; }
    int GetCursor() const { return cursor; }

private:
    std::array<Decal, kSlots> slots;
    std::vector<Decal> fading;
    int cursor = 0;
};

} // namespace KrellixAI
