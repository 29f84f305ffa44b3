#pragma once
// Decal: one floor mark as it is laid: picture, place (already multiplied by the game scale), turn and mirror, and
// the fade it starts with when it fades. The decal ring keeps its marks so; the fading marks keep their own form.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Surface.h"

#include <cstdint>

namespace KrellixAI {

struct Decal {
    // Sets angle and scale with the matrix they make. A mark keeps its turn for life and a bloody blast lays
    // thousands of marks, so the sine and cosine are taken once here rather than at every frame's drawing.
    void Turn(float radians, float factor);
    // The picture's bounds in the world (left, top, right, bottom) as the drawing culls them; false for a mark
    // without a picture or left by something that was nowhere (not finite), which is never drawn.
    bool Bounds(int64_t box[4]) const;

    // Not owned: whoever keeps the mark (the decal ring, the fading list) keeps the picture alive. Null: empty slot.
    Vorn::Surface* picture = nullptr;
    float x = 0;
    float y = 0;
    float scale = 1.0f;   // angle and scale: read them; set them through Turn
    float angle = 0;      // radians
    Vorn::Matrix2 turn{1.0f, -0.0f, 0.0f, 1.0f};   // of angle and scale, exactly as the rotated blit makes it
    int variant = 0;      // the rotated blit's mirror argument
    float fadeTime = 1.0f;   // fading: the time left
    float fadeFactor = 1.0f;   // fading: the opacity is fadeTime x fadeFactor
};

} // namespace KrellixAI
