/*
 * Keeps the frames of all directions in one flat array, one run of frames per direction. The
 * loading constructor delegates to the sizing one, then fills the slots through SetFrame under
 * names from FrameName. FrameSlot turns a facing vector into the same index for drawing.
 */
#include "game/world/AnimationSet.h"

#include "game/core/Direction.h"

#include <algorithm>
#include <cstdio>

namespace KrellixAI {

// The array is sized from the clamped members, which are declared before it and so already set; at
// least one slot exists.
AnimationSet::AnimationSet(int directions, int framesPerDirection)
    : directionCount(std::max(directions, 1)), frameCount(std::max(framesPerDirection, 1)),
      frames(std::size_t(directionCount) * std::size_t(frameCount)) {}

AnimationSet::AnimationSet(int directions, int framesPerDirection, const char* base)
    : AnimationSet(directions, framesPerDirection) {
    const char* (*name)(int) = nullptr;
    switch (directionCount) {
    case 1: name = [](int) { return "000"; }; break;
    case 8: name = GetDirectionName8; break;
    case 16: name = GetDirectionName16; break;
    case 32: name = GetDirectionName32; break;
    default: return;
    }
    if (!base)
        return;
    for (int direction = 0; direction < directionCount; ++direction)
        for (int frame = 0; frame < frameCount; ++frame)
            SetFrame(direction, frame, GfxAsset::Get(FrameName(base, name(direction), frame)));
}

Vorn::NarrowString AnimationSet::FrameName(const char* base, const char* directionName, int frame) {
    // Frame numbers in the file names count from 1. No fixed buffer: a long base must not lose its end.
    char suffix[32];
    // The suffix must fit 31 characters: fixed text and a three-digit number take 22, leaving 9
    // for the direction name.
    std::snprintf(suffix, sizeof suffix, "_%s_%03i.png.pivot@linear", directionName, frame + 1);
    return Vorn::NarrowString(base) + suffix;
}

const Vorn::SmartPtr<GfxAsset>& AnimationSet::FrameSlot(const float facing[2], int frame) const {
    int direction = 0;
    switch (directionCount) {
    case 8: direction = GetDirection8(facing); break;
    case 16: direction = GetDirection16(facing); break;
    case 32: direction = GetDirection32(facing); break;
    default: break;
    }
    // SetFrame ignores an index outside the set, but here the nearest frame answers: with 10
    // frames per direction, direction 2 and frame 12 give slot 2 * 10 + 9 = 29.
    frame = std::clamp(frame, 0, frameCount - 1);
    return frames[std::size_t(direction) * std::size_t(frameCount) + std::size_t(frame)];
}

void AnimationSet::SetFrame(int direction, int frame, const Vorn::SmartPtr<GfxAsset>& asset) {
    if (direction < 0 || direction >= directionCount || frame < 0 || frame >= frameCount)
        return;
    frames[std::size_t(direction) * std::size_t(frameCount) + std::size_t(frame)] = asset;
}

} // namespace KrellixAI
