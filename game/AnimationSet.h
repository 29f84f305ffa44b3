#pragma once
// AnimationSet: the frames of one entity animation in every facing direction (directions x frames GfxAssets).
// GetFrame picks the direction nearest to a look vector: direction 0 faces +x and the directions follow in the
// sense of positive rotation (+x toward +y), evenly spaced. Loading a set from its frame files belongs to the
// game manager, which builds one set per entity type and slot. Main thread only (drawing); built while loading.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/GfxAsset.h"

#include <vector>

namespace KrellixAI {

class AnimationSet : public Vorn::RefCounter {
public:
    // Directions and frames per direction, both at least 1; every frame empty until SetFrame.
    AnimationSet(int directions, int frames);

    int GetFrameCount() const { return frameCount; }
    int GetDirectionCount() const { return directionCount; }
    // The frame for the look vector and frame index (clamped to the set); null when that frame is empty.
    GfxAsset* GetFrame(const Vector<float>& look, int frame) const;
    void SetFrame(int direction, int frame, const Vorn::SmartPtr<GfxAsset>& asset);

private:
    int directionCount;
    int frameCount;
    std::vector<Vorn::SmartPtr<GfxAsset>> frames; // direction-major
};

} // namespace KrellixAI
