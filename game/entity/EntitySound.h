#pragma once
// The sounds entities and their effects play, through the audio manager of the services their level was handed
// (nothing without one). Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

namespace Sfx {
constexpr int DEATH1 = 0;
constexpr int ELECTRICITY_START = 14;
constexpr int RICOCHET1 = 22;
constexpr int PLAYER_HIT1 = 26;
constexpr int OCTOPUS_HIT1 = 34;
constexpr int OCTOPUS_ATTACK1 = 37;
constexpr int BITE1 = 54;
constexpr int FISH_DEATH1 = 56;
constexpr int FISH_EXPLOSION = 59;
constexpr int ROLLER_DEATH = 60;
constexpr int SPIT_PREP = 62;
constexpr int FISH_HIT1 = 63;
constexpr int SHIELD1 = 71;
constexpr int FLOATER_DIE1 = 77;
constexpr int FLOATER_ELECTRIC_DIE = 79;
constexpr int HOUND_DIE1 = 80;
constexpr int HOUND_SHOOTING_DIE = 82;
} // namespace Sfx

class AudioManager;
class EntityWorld;

// The audio manager of the level's services; null without a level (a detached manager) or without audio.
AudioManager* LevelAudio(const EntityWorld* world);

void PlayEntitySound(AudioManager* audio, int sfx, const Vector<float>& at);
// Not placed in the world.
void PlayUnplacedEntitySound(AudioManager* audio, int sfx);
void PlayLoopedEntitySound(AudioManager* audio, int sfx);
void StopLoopedEntitySound(AudioManager* audio, int sfx);

} // namespace KrellixAI
