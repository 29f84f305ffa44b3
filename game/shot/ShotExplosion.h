#pragma once
// The blast that ends a grenade, a mine or a hound shot: the game manager's crater, animation and sound at the
// position, then the explosion manager's blast of that kind. Nothing without a game manager. Main thread only.

#include "engine/graphics/surface/Vector.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"

namespace KrellixAI {

inline void AddShotExplosion(const Vector<float>& position, const ExplosionParams& params, int kind) {
    GameManager* game = GameManager::s_instance;
    if (!game)
        return;
    game->AddExplosionMark(position);
    if (game->explosionManager)
        game->explosionManager->AddExplosion(position, params, false, kind);
}

} // namespace KrellixAI
