#pragma once
// The blast that ends a grenade, a mine or a hound shot: the level's crater, animation and sound at the position,
// then the level's explosion manager's blast of that kind. Nothing without a level. Main thread only.

#include "engine/graphics/surface/Vector.h"
#include "game/effects/ExplosionManager.h"
#include "game/shot/ShotLevelHooks.h"

namespace KrellixAI {

inline void AddShotExplosion(ShotLevelHooks* level, const Vector<float>& position, const ExplosionParams& params,
                             int kind) {
    if (!level)
        return;
    level->AddExplosionMark(position);
    if (ExplosionManager* explosions = level->GetExplosions())
        explosions->AddExplosion(position, params, false, kind);
}

} // namespace KrellixAI
