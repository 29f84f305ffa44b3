#pragma once
// AudioManager: the game's sound bank and music rules. The constructor makes it the global s_instance.
// The shell needs only what it calls here: the sound load on the start-up loader thread, the music silencing when
// other audio plays, the mixer suspension and the music switch of the menus. The sound table, the setting watches
// and the Lua class come with the player-interface work; until then these do nothing.
// LoadSounds runs on the start-up loader thread; everything else on the main thread.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Lua;
}

class AudioManager : public Vorn::RefCounter {
public:
    AudioManager();
    ~AudioManager() override;

    void LoadSounds();
    void SetOtherAudioPlaying(bool playing);
    bool IsOtherAudioPlaying() const { return otherAudioPlaying; }
    // Suspends (true) or resumes (false) the whole mixer output.
    void Pause(bool on);
    void StopAllLoopedSounds();
    void StopMusic();
    void PlayMusicFile(const char* fileName);
    // Plays sound effect sfx (an "Sfx" value) once.
    void PlaySound(int sfx) {}
    static void RegisterLua(AudioManager* manager, Vorn::Lua* lua);

    static AudioManager* s_instance;

private:
    bool otherAudioPlaying = false;
};
