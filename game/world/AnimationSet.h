#pragma once
// AnimationSet: the frames of one entity animation in every facing direction (1, 8, 16 or 32 directions, each
// with the same number of frames), one strong reference per frame. Built from the pictures
// "<base>_<direction name>_<frame number>.png.pivot@linear" (frame numbers from 001; a one-direction set uses
// the name "000"), shared by name through the asset dictionary. GetFrame picks the direction of a facing vector
// by the quantizers of Direction.h. The game manager builds one set per entity type and slot on the level's
// loading thread; drawing is main-thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/world/GfxAsset.h"

#include <vector>

namespace KrellixAI {

class AnimationSet : public Vorn::RefCounter {
public:
    // Directions and frames per direction, both at least 1; every frame empty until SetFrame.
    AnimationSet(int directions, int frames);
    // Loads every frame of the set from its pictures. Directions other than 1, 8, 16 and 32 leave it empty.
    AnimationSet(int directions, int frames, const char* base);

    int GetFrameCount() const { return frameCount; }
    int GetDirectionCount() const { return directionCount; }
    // The frame for the facing vector and frame index (clamped to the set), borrowed; null when that frame is
    // empty. A one-direction set ignores the facing.
    GfxAsset* GetFrame(const float facing[2], int frame) const { return FrameSlot(facing, frame).Get(); }
    GfxAsset* GetFrame(const Vector<float>& facing, int frame) const {
        const float v[2] = {facing.x, facing.y};
        return GetFrame(v, frame);
    }
    // Where GetFrame's answer is held: a look-ahead can touch the slot before it reads the frame.
    const Vorn::SmartPtr<GfxAsset>& FrameSlot(const float facing[2], int frame) const;
    const Vorn::SmartPtr<GfxAsset>& FrameSlot(const Vector<float>& facing, int frame) const {
        const float v[2] = {facing.x, facing.y};
        return FrameSlot(v, frame);
    }
    void SetFrame(int direction, int frame, const Vorn::SmartPtr<GfxAsset>& asset);

    // The picture name of one frame (frame counted from 0): what the loading constructor asks for.
    static Vorn::NarrowString FrameName(const char* base, const char* directionName, int frame);

private:
    int directionCount;
    int frameCount;
    std::vector<Vorn::SmartPtr<GfxAsset>> frames; // direction-major
};

} // namespace KrellixAI
