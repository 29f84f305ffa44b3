/*
 * Turns sound ids and music names into mixer channels and ties their loudness to two registry
 * settings. LoadSounds fills the bank; after that a play takes its source, gets a paused channel
 * from AddForcedChannel, receives its effects and is unpaused last. Loops and music are held by
 * weak pointers, so a channel that has gone reads as null. The setting callbacks write to two
 * shared shift objects, which is how a change reaches channels that are already playing.
 */
#include "game/audio/AudioManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/sound/AudioPosition.h"
#include "engine/sound/AudioRTAC.h"
#include "engine/sound/AudioStereoExpand.h"
#include "engine/sound/EffectPan.h"
#include "engine/sound/EffectVolume.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace KrellixAI {

AudioManager* AudioManager::s_instance = nullptr;

namespace {

constexpr const char* kSoundSetting = RegistryKeys::kSound.path;
constexpr const char* kSfxSetting = RegistryKeys::kSfx.path;

// The own shifts of the channel kinds: half scale for plain effects and loops, a quarter for music.
constexpr int kEffectOwnShift = 1;
constexpr int kMusicOwnShift = 2;

bool EndsWith(const Vorn::NarrowString& text, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    // The length test comes first, since a text shorter than the suffix would put the compared
    // pointer before its start.
    return text.size() >= n && std::strcmp(text.c_str() + text.size() - n, suffix) == 0;
}

// A setting's value as a level, whatever type the key was stored with (a configuration file may give text).
int LevelOf(Vorn::RegistryKey* key) {
    Vorn::RegistryKey::Data data = key->GetRaw();
    switch (key->GetType()) {
    case Vorn::RegistryKey::kBool:
        return data.b ? 1 : 0;
    case Vorn::RegistryKey::kInt:
        return data.i;
    case Vorn::RegistryKey::kFloat:
        // The range test keeps the conversion to int defined, and NaN fails it and gives 0. The
        // fraction is dropped, so 7.9 becomes level 7.
        return data.f >= -100.0f && data.f <= 100.0f ? int(data.f) : 0;
    case Vorn::RegistryKey::kString:
        // Text that does not begin with a number gives 0, which ShiftForLevel turns into silence.
        return data.s ? std::atoi(data.s) : 0;
    default:
        return 0;
    }
}

} // namespace

AudioManager::AudioManager() : mixer(Vorn::g_mixer) {
    // Without a mixer both shift objects are still built, on a default format, because the
    // callbacks and the shift getters use them without a null check. For the same reason they are
    // made before the watches are registered.
    Vorn::AudioFormat format = mixer ? mixer->GetFormat() : Vorn::AudioFormat{};
    musicVolume = new Vorn::EffectVolumeShift(format, 0);
    effectsVolume = new Vorn::EffectVolumeShift(format, 0);
    s_instance = this;
    watchedRegistry = Vorn::g_registry;
    if (watchedRegistry) {
        watchedRegistry->RegisterCallback(kSoundSetting, &AudioManager::OnSoundSettingChanged, this,
                                          "AudioManager", __FILE__, __LINE__);
        watchedRegistry->RegisterCallback(kSfxSetting, &AudioManager::OnSfxSettingChanged, this, "AudioManager",
                                          __FILE__, __LINE__);
        lowEnd = Settings::Get(watchedRegistry.Get(), RegistryKeys::kLowEnd);
    }
    RegisterConsoleCommand();
}

AudioManager::~AudioManager() {
    // The registry outlives the manager; a watch left behind would reach freed memory at the next setting change.
    if (watchedRegistry) {
        watchedRegistry->UnregisterCallback(kSoundSetting, &AudioManager::OnSoundSettingChanged, this);
        watchedRegistry->UnregisterCallback(kSfxSetting, &AudioManager::OnSfxSettingChanged, this);
    }
    loops.clear();
    // Released only after the watches are removed, since the callbacks write through both
    // pointers.
    effectsVolume = nullptr;
    musicVolume = nullptr;
    musicChannel.Reset();
    mixer = nullptr;
    for (int id = kSoundCount - 1; id >= 0; --id)
        sounds[id] = nullptr;
    if (s_instance == this)
        s_instance = nullptr;
}

void AudioManager::LoadSounds() {
    Vorn::AssetDict* dictionary = Vorn::g_assetDict.Get();
    if (!dictionary) {
        Vorn::ConsolePrint("AudioManager: no asset dictionary; no sounds loaded");
        return;
    }
    for (int id = 0; id < kSoundCount; ++id) {
        Vorn::NarrowString name = Vorn::NarrowString("audioandroid/") + SoundTable::kRows[id].file;
        Vorn::SmartPtr<Vorn::AudioSource> sound = dictionary->Get<Vorn::AudioSource>(name);
        if (sound && !EndsWith(name, "rtac") && !EndsWith(name, "ogg@cache")) {
            // Other forms are kept in the engine's compact format, decoded while they play.
            Vorn::SmartPtr<Vorn::AudioRTAC> encoded = Vorn::AudioRTAC::Encode(sound.Get());
            // If encoding gives null the slot ends up empty; the unencoded sound is not kept as a
            // substitute.
            sound = encoded.Get();
        }
        sounds[id] = sound;
    }
}

Vorn::AudioSource* AudioManager::GetSound(int id) const {
    return id >= 0 && id < kSoundCount ? sounds[id].Get() : nullptr;
}

Vorn::SmartPtr<Vorn::AudioSource> AudioManager::NewPlayOf(int id) const {
    Vorn::AudioSource* shared = GetSound(id);
    if (!shared)
        return nullptr;
    return Vorn::SmartPtr<Vorn::AudioSource>(new Vorn::AudioPosition(shared));
}

// Takes a null source so that callers can pass on a failed lookup unchecked. The strong reference
// it returns holds the channel while the caller attaches effects.
Vorn::SmartPtr<Vorn::AudioChannel> AudioManager::AddForcedChannel(Vorn::AudioSource* source) {
    if (!mixer || !source)
        return nullptr;
    return mixer->AddChannel(source, true).Lock();
}

void AudioManager::PlaySound(int id) {
    Vorn::SmartPtr<Vorn::AudioSource> play = NewPlayOf(id);
    Vorn::SmartPtr<Vorn::AudioChannel> channel = AddForcedChannel(play.Get());
    // This one test also covers a bad id or an empty slot: a null play never yields a channel, so
    // play can be used below.
    if (!channel)
        return;
    channel->AddEffect(new Vorn::EffectVolumeShift(play->GetFormat(), kEffectOwnShift));
    channel->AddEffect(effectsVolume.Get());
    // Unpausing comes last; otherwise the playback could begin before the volume effects are in
    // place.
    channel->paused = false;
}

void AudioManager::PlaySoundAt(int id, const Vector<float>& point) {
    Vector<float> player;
    if (!listener || !listener->GetListenerPosition(&player)) {
        PlaySound(id);
        return;
    }
    PlaySoundHeardFrom(id, point, player);
}

// Gain depends on the squared distance: 1 at the listener, one half at about 141 units (d2 =
// 20000). Pan depends on x alone and reaches its limits 240 units to either side. A sound 120
// units to the right has dx = -120, so pan is 360 / 480 = 0.75 and gain is 1 / 1.72, about 0.58.
AudioManager::Placement AudioManager::PlacementFor(const Vector<float>& point, const Vector<float>& listener) {
    float dx = listener.x - point.x;
    float dy = listener.y - point.y;
    float d2 = dx * dx + dy * dy;
    Placement placement;
    placement.gain = 1.0f / (1.0f + 0.00005f * d2);
    float pan = (240.0f - dx) * (1.0f / 480.0f);
    placement.pan = pan < 0.0f ? 0.0f : pan > 1.0f ? 1.0f : pan;
    return placement;
}

void AudioManager::PlaySoundHeardFrom(int id, const Vector<float>& point, const Vector<float>& listener) {
    Vorn::SmartPtr<Vorn::AudioSource> play = NewPlayOf(id);
    if (!play)
        return;
    // A mono sound becomes stereo so that the pan can place it; low-end devices mix mono and get no pan.
    if (!lowEnd && play->GetChannels() == 1)
        play = new Vorn::AudioStereoExpand(play.Get());
    Vorn::SmartPtr<Vorn::AudioChannel> channel = AddForcedChannel(play.Get());
    if (!channel)
        return;
    Placement placement = PlacementFor(point, listener);
    // Read after the possible stereo wrap, so the effects are built for the format that the
    // channel really plays.
    Vorn::AudioFormat format = play->GetFormat();
    channel->AddEffect(new Vorn::EffectVolume(format, placement.gain));
    if (!lowEnd)
        channel->AddEffect(new Vorn::EffectPan(format, placement.pan));
    channel->AddEffect(effectsVolume.Get());
    channel->paused = false;
}

void AudioManager::StartLoop(int id, bool ownShift) {
    // The map entry marks the id as looping, whatever the state of its channel, so the id can
    // start again only once a stop method has erased it.
    if (loops.count(id))
        return;
    Vorn::SmartPtr<Vorn::AudioSource> play = NewPlayOf(id);
    Vorn::SmartPtr<Vorn::AudioChannel> channel = AddForcedChannel(play.Get());
    if (!channel)
        return;
    if (ownShift)
        channel->AddEffect(new Vorn::EffectVolumeShift(play->GetFormat(), kEffectOwnShift));
    channel->AddEffect(effectsVolume.Get());
    channel->loop = true;
    loops.emplace(id, Vorn::WeakPtr<Vorn::AudioChannel>(channel.Get()));
    channel->paused = false;
}

Vorn::SmartPtr<Vorn::AudioChannel> AudioManager::GetLoopChannel(int id) const {
    auto it = loops.find(id);
    return it == loops.end() ? nullptr : it->second.Lock();
}

void AudioManager::PlayLoopedSound(int id) { StartLoop(id, true); }

void AudioManager::PlayLoopedSoundAt(int id, const Vector<float>&) { StartLoop(id, false); }

void AudioManager::StopLoopedSound(int id) {
    auto it = loops.find(id);
    if (it == loops.end())
        return;
    if (Vorn::SmartPtr<Vorn::AudioChannel> channel = it->second.Lock(); channel && mixer)
        mixer->RemoveChannel(channel.Get());
    // Erased even when the channel has already gone or there is no mixer, which frees the id for a
    // new start.
    loops.erase(it);
}

void AudioManager::StopAllLoopedSounds() {
    for (auto& [id, weak] : loops) {
        if (Vorn::SmartPtr<Vorn::AudioChannel> channel = weak.Lock(); channel && mixer)
            mixer->RemoveChannel(channel.Get());
    }
    loops.clear();
}

// Touches only the loops known at this moment; one started during a pause plays at once, because
// StartLoop unpauses its own channel.
void AudioManager::PauseLoopedSounds(bool paused) {
    for (auto& [id, weak] : loops) {
        if (Vorn::SmartPtr<Vorn::AudioChannel> channel = weak.Lock())
            channel->paused = paused;
    }
}

void AudioManager::PlayMusicFile(const char* name) {
    // The old track stops before the new name is checked, so a null, overlong or unloadable name
    // ends in silence and not in the previous music.
    StopMusic();
    musicChannel.Reset();
    if (!name || !mixer || !Vorn::g_assetDict)
        return;
    char path[kMaxMusicPath];
    int length = std::snprintf(path, sizeof path, "musicandroid/%s", name);
    // snprintf returns the length the whole path would need, so a value of 128 or more means it
    // was cut. The prefix takes 13 bytes and the terminator one, which leaves 114 for the name.
    if (length < 0 || length >= int(sizeof path)) {
        // A cut name would play another file, or none that the script meant.
        Vorn::ConsolePrint("AudioManager: music name \"%s\" is too long", name);
        return;
    }
    Vorn::SmartPtr<Vorn::AudioSource> track = Vorn::g_assetDict->Get<Vorn::AudioSource>(path);
    Vorn::SmartPtr<Vorn::AudioChannel> channel = AddForcedChannel(track.Get());
    if (!channel)
        return;
    // Channel and name are recorded together, and only once the channel exists, so GetPlayingMusic
    // does not report a track that failed to start.
    musicChannel = channel.Get();
    musicName = name;
    channel->AddEffect(new Vorn::EffectVolumeShift(track->GetFormat(), kMusicOwnShift));
    channel->AddEffect(musicVolume.Get());
    channel->loop = true;
    channel->paused = false;
}

Vorn::NarrowString AudioManager::GetPlayingMusic() const {
    // StopMusic leaves musicName as it was, so the live channel decides whether the name still
    // counts.
    return musicChannel.Lock() ? musicName : Vorn::NarrowString();
}

void AudioManager::StopMusic() {
    if (Vorn::SmartPtr<Vorn::AudioChannel> channel = musicChannel.Lock(); channel && mixer)
        mixer->RemoveChannel(channel.Get());
}

void AudioManager::Pause(bool on) {
    if (mixer)
        mixer->SetSuspended(on);
}

// Each level below 10 halves the amplitude once more: 10 gives shift 0, 7 gives 3 (an eighth), 1
// gives 9. Level 0 or less leaves this scale for kSilentShift, and levels above 10 count as 10.
int AudioManager::ShiftForLevel(int level) {
    if (level <= 0)
        return kSilentShift;
    return level >= 10 ? 0 : 10 - level;
}

void AudioManager::SetOtherAudioPlaying(bool playing) {
    if (playing == otherAudioPlaying)
        return;
    if (playing) {
        musicVolume->shift = kSilentShift;
    } else {
        // Read afresh instead of restoring a remembered shift, because OnSoundSettingChanged
        // ignores changes made while the other audio played.
        int level = Settings::Get(RegistryKeys::kSound);
        musicVolume->shift = ShiftForLevel(level);
    }
    otherAudioPlaying = playing;
}

void AudioManager::OnSoundSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key) {
    auto* manager = static_cast<AudioManager*>(user);
    // The watch hears every key that starts with the setting's path; only the setting itself counts.
    if (!manager || !key || path != kSoundSetting || manager->otherAudioPlaying)
        return;
    manager->musicVolume->shift = ShiftForLevel(LevelOf(key));
}

void AudioManager::OnSfxSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key) {
    auto* manager = static_cast<AudioManager*>(user);
    if (!manager || !key || path != kSfxSetting)
        return;
    // Stored text "8" becomes level 8 and then shift 2. Unlike the music callback, this one does
    // not look at otherAudioPlaying.
    manager->effectsVolume->shift = ShiftForLevel(LevelOf(key));
}

} // namespace KrellixAI
