/*
 * Plays and stops entity sounds on the audio manager that LevelAudio takes from the level's
 * services. That pointer is null without a level or without audio, so each helper tests it and
 * callers can pass it on unchecked.
 */
#include "game/entity/EntitySound.h"

#include "game/audio/AudioManager.h"
#include "game/entity/EntityWorld.h"
#include "game/services/Services.h"

namespace KrellixAI {

AudioManager* LevelAudio(const EntityWorld* world) {
    return world ? world->GetServices().audio : nullptr;
}

void PlayEntitySound(AudioManager* audio, int sfx, const Vector<float>& at) {
    if (audio)
        audio->PlaySoundAt(sfx, at);
}

void PlayUnplacedEntitySound(AudioManager* audio, int sfx) {
    if (audio)
        audio->PlaySound(sfx);
}

void PlayLoopedEntitySound(AudioManager* audio, int sfx) {
    if (audio)
        audio->PlayLoopedSound(sfx);
}

void StopLoopedEntitySound(AudioManager* audio, int sfx) {
    if (audio)
        audio->StopLoopedSound(sfx);
}

} // namespace KrellixAI
