#pragma once
// PickupArt: the pictures every pickup of a level shares, owned by the pickup manager: one picture per type, the
// twelve glow frames of each group, the orb animation, and the clock that drives the glows and the bobbing.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/world/GfxAsset.h"
#include "game/pickup/PickupType.h"

namespace KrellixAI {

struct PickupArt {
    static constexpr int kGlowFrames = 12;

    Vorn::SmartPtr<KrellixAI::GfxAsset> pictures[PickupKinds::PickupTypeCount];   // none for the orb
    Vorn::SmartPtr<KrellixAI::GfxAsset> itemGlow[kGlowFrames];
    Vorn::SmartPtr<KrellixAI::GfxAsset> weaponGlow[kGlowFrames];
    Vorn::SmartPtr<Vorn::AnimatedSurface> orb;
    float clock = 0;   // seconds; stands still without a player
};

} // namespace KrellixAI
