#pragma once
// AudioManager: the game's sound bank and music player on top of the engine's mixer. One instance for the run,
// made by the application after the mixer and reachable as s_instance.
//
// Sounds are named by their Sfx id (SoundTable.h). LoadSounds reads all 95 once into memory (compressed,
// decoded while they play); every play wraps the shared sound in its own read position, so overlapping plays
// share one copy of the data. Channels are added with the force flag, so the mixer's limit never refuses a
// game sound. Volumes: every effects channel carries the one shared effects-volume shift, every music channel
// the one shared music-volume shift, so a setting change reaches sounds that already play:
//
//   kind of channel              own effects                          shared
//   PlaySound                    shift 1                              effects volume
//   PlaySoundAt                  distance gain, pan (not low-end)     effects volume
//   PlayLoopedSound              shift 1                              effects volume
//   PlayLoopedSoundAt            none                                 effects volume
//   PlayMusicFile                shift 2                              music volume
//
// A setting level 0..10 becomes a right shift of 10 - level (16 for 0: silence). While another application
// plays audio the music is silent and the music setting is ignored; the effects are not touched.
//
// Threads: LoadSounds on the start-up loader thread, before anything plays; everything else on the main
// thread. The setting watches run on the thread that sets the key; they only store a shared shift, an atomic
// the playback thread reads.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/sound/AudioChannel.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/EffectVolumeShift.h"
#include "engine/system/Lunar.h"
#include "game/audio/SoundListener.h"
#include "game/audio/SoundTable.h"

#include <atomic>
#include <map>

namespace Vorn {
class Lua;
class Mixer;
class Registry;
class RegistryKey;
}

namespace KrellixAI {

class AudioManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    static constexpr int kSoundCount = SoundTable::kCount;
    static constexpr int kSilentShift = 16;
    static constexpr int kMaxMusicPath = 128;   // bytes, with the terminating zero

    // Takes Vorn::g_mixer, watches the two volume settings and reads the low-end flag ("/internal/reduvero").
    AudioManager();
    ~AudioManager() override;

    // --- loading (start-up loader thread) ------------------------------------------------------------------
    // Fills slot n from row n of the sound table; a sound that does not load leaves its slot empty.
    void LoadSounds();
    // The loaded sound of id; null for an empty slot or an id outside 0..94.
    Vorn::AudioSource* GetSound(int id) const;

    // --- sound effects (ids outside 0..94 and empty slots do nothing) ------------------------------------------
    // The four requests entities make are virtual, so that a test's stand-in manager can hear them.
    virtual void PlaySound(int id);
    // As heard by the listener from a world point; without a listener, or one with no position, exactly PlaySound.
    virtual void PlaySoundAt(int id, const Vector<float>& point);
    // The listener PlaySoundAt places sounds for (the running level hands itself in and takes itself out); null
    // for none. The listener outlives its time here.
    void SetListener(const SoundListener* ear) { listener = ear; }
    const SoundListener* GetListener() const { return listener; }
    // As heard by a listener at `listener` from `point`: PlaySoundAt once the player's position is known.
    void PlaySoundHeardFrom(int id, const Vector<float>& point, const Vector<float>& listener);
    // Starts id looping unless it loops already (the running loop goes on).
    virtual void PlayLoopedSound(int id);
    // The same without the own shift of 1; the point changes nothing.
    void PlayLoopedSoundAt(int id, const Vector<float>& point);
    virtual void StopLoopedSound(int id);
    void StopAllLoopedSounds();
    // Pauses or resumes every loop where it is; the loops stay known either way.
    void PauseLoopedSounds(bool paused);
    bool IsLooping(int id) const { return loops.count(id) != 0; }
    std::size_t GetLoopCount() const { return loops.size(); }
    // The live channel of id's loop, or null.
    Vorn::SmartPtr<Vorn::AudioChannel> GetLoopChannel(int id) const;

    // --- music ---------------------------------------------------------------------------------------------
    // Replaces the music with "musicandroid/" + name, looping; a track that does not load leaves no music.
    void PlayMusicFile(const char* name);
    // Removes the music channel from the mixer.
    void StopMusic();
    // The live music channel, or null.
    Vorn::SmartPtr<Vorn::AudioChannel> GetMusicChannel() const { return musicChannel.Lock(); }
    // The name of the track the live music channel plays ("menu.ogg"); empty when no music plays.
    Vorn::NarrowString GetPlayingMusic() const;

    // --- output as a whole ---------------------------------------------------------------------------------
    // Sets (true) or clears (false) the mixer's suspended state, which releases the audio device around movies.
    void Pause(bool on);
    // Whether another application plays audio: silences the music, or restores it from the setting.
    void SetOtherAudioPlaying(bool playing);
    bool IsOtherAudioPlaying() const { return otherAudioPlaying; }
    bool IsLowEnd() const { return lowEnd; }
    int GetMusicShift() const { return musicVolume->shift.load(std::memory_order_relaxed); }
    int GetEffectsShift() const { return effectsVolume->shift.load(std::memory_order_relaxed); }

    // The right shift for a setting level (held to 0..10).
    static int ShiftForLevel(int level);
    // Distance gain and pan (0 left, 0.5 centre, 1 right) of a sound at point heard from listener.
    struct Placement {
        float gain;
        float pan;
    };
    static Placement PlacementFor(const Vector<float>& point, const Vector<float>& listener);

    // --- registry watches (user is the manager) ------------------------------------------------------------
    static void OnSoundSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key);
    static void OnSfxSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key);

    // --- Lua: the class "AudioManager" (global object AudioManager) and the table "Sfx" ------------------------
    static void RegisterLua(AudioManager* manager, Vorn::Lua* lua);
    static const char className[];
    static const Vorn::Lunar<AudioManager>::MethodEntry methods[];
    int LuaPlay(lua_State* L);
    int LuaPlayLooped(lua_State* L);
    int LuaStopLooped(lua_State* L);
    int LuaPlayMusic(lua_State* L);

    static AudioManager* s_instance;

    // --- developer console (AudioManagerConsole.cpp) ---------------------------------------------------------
    // The command "music": prints the track that plays (and whether it is paused), or "none". The constructor
    // registers it with the console when there is one; it asks s_instance, so it never reaches a destroyed
    // manager.
    static void RegisterConsoleCommand();

private:
    // A paused, forced channel over source in the mixer, or null (no mixer, or a source it cannot play).
    Vorn::SmartPtr<Vorn::AudioChannel> AddForcedChannel(Vorn::AudioSource* source);
    // A new read position over the sound of id; null for an empty slot or a bad id.
    Vorn::SmartPtr<Vorn::AudioSource> NewPlayOf(int id) const;
    void StartLoop(int id, bool ownShift);

    Vorn::SmartPtr<Vorn::AudioSource> sounds[kSoundCount];
    Vorn::SmartPtr<Vorn::Mixer> mixer;
    Vorn::WeakPtr<Vorn::AudioChannel> musicChannel;
    Vorn::NarrowString musicName;   // the track of musicChannel
    // Read by the music watch, which runs on the start-up loader thread while the settings load.
    std::atomic<bool> otherAudioPlaying{false};
    Vorn::SmartPtr<Vorn::EffectVolumeShift> musicVolume;
    Vorn::SmartPtr<Vorn::EffectVolumeShift> effectsVolume;
    std::map<int, Vorn::WeakPtr<Vorn::AudioChannel>> loops;
    bool lowEnd = false;
    const SoundListener* listener = nullptr;
    // The registry the watches were registered with; they are removed from it again on destruction.
    Vorn::SmartPtr<Vorn::Registry> watchedRegistry;
};

} // namespace KrellixAI
