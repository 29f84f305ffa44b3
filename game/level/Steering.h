#pragma once
// Steering: the level's passes that prepare the entities' steering, once per fixed step from the gameplay script
// (through the game manager's methods of the same names), in the script's order. Each reads and writes the level's
// state record; what a monster type or a steering behaviour changes is read from MonsterKinds.h. Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

class Entity;
struct LevelState;

namespace Steering {

// Rebuilds the grid and clears the friend, obstacle and extra-movement vectors.
void FillSegmentTable(LevelState& level);
// Pushes neighbours apart and lets charging squeezers ram, leaving only the player in the grid.
void CalculateAvoidanceAndRam(LevelState& level, float radius, float strength, float ramRadius, float ramStrength);
// Steers away from lines of fire.
void CalculateShotAvoidance(LevelState& level, float radius);
// Steers away from obstacles (with their proximity); the hovering types pass over ground obstacles.
void CalculateObstacles(LevelState& level, float radius, float strength);
// The cached auto-aim target, else the entity nearest the player (then cached).
Entity* GetClosestEnemy(LevelState& level);
// Line-against-entity tests on the entity circles (radius Entity::AVERAGE_RADIUS): the smallest first
// intersection parameter along the line, of a grid cell's chain or of one entity (only parameters in [0, best)
// count); true when best changed.
bool FindSegmentHitInCell(const LevelState& level, const Vector<float>& origin, const Vector<float>& direction,
                          int column, int row, float& best);
bool SegmentHitsEntity(const Vector<float>& origin, const Vector<float>& direction, float& best,
                       const Entity* entity);

} // namespace Steering
} // namespace KrellixAI
