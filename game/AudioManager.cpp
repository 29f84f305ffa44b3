/*
 * Keeps the shared pointer to the current audio manager and the flag for other audio, and passes
 * pausing on to the mixer when there is one.
 */
#include "game/AudioManager.h"

#include "engine/sound/Mixer.h"

AudioManager* AudioManager::s_instance = nullptr;

AudioManager::AudioManager() { s_instance = this; }

AudioManager::~AudioManager() {
    // A later manager may have taken over the pointer, so a dying one clears it only while it is
    // still its own.
    if (s_instance == this)
        s_instance = nullptr;
}

void AudioManager::LoadSounds() {}

void AudioManager::SetOtherAudioPlaying(bool playing) { otherAudioPlaying = playing; }

void AudioManager::Pause(bool on) {
    if (Vorn::g_mixer)
        Vorn::g_mixer->SetSuspended(on);
}

void AudioManager::StopAllLoopedSounds() {}

void AudioManager::StopMusic() {}

void AudioManager::PlayMusicFile(const char*) {}

void AudioManager::PlaySoundAt(int, const Vector<float>&) {}

void AudioManager::PlayLoopedSound(int) {}

void AudioManager::StopLoopedSound(int) {}

void AudioManager::RegisterLua(AudioManager*, Vorn::Lua*) {}
