#pragma once
// KrellixAI::FrameLookAhead: brings into the cache what drawing a crowd reads. The draw of an entity finds its frame
// in its animation set's table, the frame's picture through the frame and the picture's record through the picture:
// three dependent loads from places scattered in memory, which the draw list makes one entity after another, each
// waiting on the one before. Touch takes the three steps as flat passes over the whole crowd, so the loads of many
// entities are under way at once, and the draw then finds them in the cache. It changes nothing it reads.
//
// Main thread only, in the frame's render, well before the draw list draws the entities.

#include "engine/base/SmartPtr.h"
#include "game/core/LiveList.h"

#include <cstddef>
#include <vector>

namespace KrellixAI {

class Entity;
class GfxAsset;

class FrameLookAhead {
public:
    // Past this many entities what the passes bring in is pushed out again before the draw reaches it (measured
    // on the real level: a help at 500, a small loss at 2,000), so a bigger crowd is left to the draw.
    static constexpr std::size_t kMostEntities = 1024;

    FrameLookAhead();

    // Touches each entity's effects, the frame it will be drawn with, its picture and the picture's record;
    // nothing for a crowd of more than kMostEntities.
    void Touch(const LiveList<Entity>& entities);

private:
    std::vector<const Vorn::SmartPtr<GfxAsset>*> slots;
    std::vector<const GfxAsset*> frames;
};

} // namespace KrellixAI
