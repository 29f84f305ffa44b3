#include "game/entity/EntitySound.h"

#include "game/audio/AudioManager.h"

namespace KrellixAI {

namespace {
SoundProbe g_probe = nullptr;
}

void SetEntitySoundProbe(SoundProbe probe) {
    g_probe = probe;
}

void PlayEntitySound(int sfx, const Vector<float>& at) {
    if (g_probe)
        g_probe(SoundRequest::Once, sfx, at);
    if (AudioManager::s_instance)
        AudioManager::s_instance->PlaySoundAt(sfx, at);
}

void PlayUnplacedEntitySound(int sfx) {
    if (g_probe)
        g_probe(SoundRequest::Once, sfx, Vector<float>());
    if (AudioManager::s_instance)
        AudioManager::s_instance->PlaySound(sfx);
}

void PlayLoopedEntitySound(int sfx) {
    if (g_probe)
        g_probe(SoundRequest::LoopStart, sfx, Vector<float>());
    if (AudioManager::s_instance)
        AudioManager::s_instance->PlayLoopedSound(sfx);
}

void StopLoopedEntitySound(int sfx) {
    if (g_probe)
        g_probe(SoundRequest::LoopStop, sfx, Vector<float>());
    if (AudioManager::s_instance)
        AudioManager::s_instance->StopLoopedSound(sfx);
}

} // namespace KrellixAI
