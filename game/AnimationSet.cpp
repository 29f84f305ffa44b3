/*
 * Keeps the frames of all directions in one flat array, direction by direction, and picks one by
 * rounding a look vector to the nearest direction.
 */
#include "game/AnimationSet.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

// Both counts are at least 1, so GetFrame's modulo never divides by zero.
AnimationSet::AnimationSet(int directions, int framesPerDirection)
    : directionCount(std::max(directions, 1)), frameCount(std::max(framesPerDirection, 1)),
      frames(std::size_t(directionCount) * std::size_t(frameCount)) {}

GfxAsset* AnimationSet::GetFrame(const Vector<float>& look, int frame) const {
    float turns = std::atan2(look.y, look.x) / float(2 * M_PI);
    int direction = int(std::lround(turns * float(directionCount)));
    // With 8 directions, look (0, -1) is -0.25 turns, so -2, which wraps to 6.
    direction = ((direction % directionCount) + directionCount) % directionCount;
    frame = std::clamp(frame, 0, frameCount - 1);
    return frames[std::size_t(direction) * std::size_t(frameCount) + std::size_t(frame)].Get();
}

void AnimationSet::SetFrame(int direction, int frame, const Vorn::SmartPtr<GfxAsset>& asset) {
    // Bad indices are ignored here, whereas GetFrame clamps its frame.
    if (direction < 0 || direction >= directionCount || frame < 0 || frame >= frameCount)
        return;
    frames[std::size_t(direction) * std::size_t(frameCount) + std::size_t(frame)] = asset;
}

} // namespace KrellixAI
