#pragma once
// The obstacle field of the game benchmarks: count obstacles over a square map, circles and bars in turn, drawn
// from the caller's generator so that what the caller draws afterwards stays the same. Header only.

#include "engine/graphics/surface/Vector.h"
#include "game/obstacle/ObstacleManager.h"

#include <random>

namespace KrellixAI {

inline void AddObstacleField(ObstacleManager* obstacles, std::mt19937& random, float mapSize, int count) {
    std::uniform_real_distribution<float> across(0.0f, mapSize), unit(-1.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        if (i % 2)
            obstacles->AddCircle(across(random), across(random), 10 + 20 * (unit(random) + 1), false);
        else
            obstacles->AddRectangle(across(random), across(random), Vector<float>(40, 10), 20, false);
    }
}

} // namespace KrellixAI
