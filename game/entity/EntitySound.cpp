#include "game/entity/EntitySound.h"

#include "game/audio/AudioManager.h"
#include "game/entity/EntityWorld.h"
#include "game/services/Services.h"

namespace KrellixAI {

namespace {
SoundProbe g_probe = nullptr;
}

void SetEntitySoundProbe(SoundProbe probe) {
    g_probe = probe;
}

AudioManager* LevelAudio(const EntityWorld* world) {
    return world ? world->GetServices().audio : nullptr;
}

void PlayEntitySound(AudioManager* audio, int sfx, const Vector<float>& at) {
    if (g_probe)
        g_probe(SoundRequest::Once, sfx, at);
    if (audio)
        audio->PlaySoundAt(sfx, at);
}

void PlayUnplacedEntitySound(AudioManager* audio, int sfx) {
    if (g_probe)
        g_probe(SoundRequest::Once, sfx, Vector<float>());
    if (audio)
        audio->PlaySound(sfx);
}

void PlayLoopedEntitySound(AudioManager* audio, int sfx) {
    if (g_probe)
        g_probe(SoundRequest::LoopStart, sfx, Vector<float>());
    if (audio)
        audio->PlayLoopedSound(sfx);
}

void StopLoopedEntitySound(AudioManager* audio, int sfx) {
    if (g_probe)
        g_probe(SoundRequest::LoopStop, sfx, Vector<float>());
    if (audio)
        audio->StopLoopedSound(sfx);
}

} // namespace KrellixAI
