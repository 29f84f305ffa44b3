// The audio manager against a real mixer playing into the headless sink: what the game's sounds sound like at
// each setting level, placed sounds, loops, music changes, other audio, loading by the sound table and bad ids.
#include "game/audio/AudioManager.h"

#include "tests/game/audio/AudioTestSupport.h"

#include <cmath>

using namespace KrellixAI;

namespace {

using AudioTest::AudioFixture;
using Platform::HeadlessAudioSink;
using AudioTest::Sounding;
using Frames = std::vector<std::pair<int, int>>;

// Tests choose the device with Start, fill sound slots with LoadOne and compare what reached the
// sink. The files hold one constant sample value, so a sound appears as a single left and right
// pair, whose size shows the volume, and silence as an empty list.
class AudioManagerTest : public AudioFixture {
protected:
    // A sound file in a slot, loaded, and the manager over a stereo mixer.
    void Start(bool lowEnd = false) {
        // The flag is set before the manager is made, and the mixer format goes with it: mono at
        // 11025 Hz for a low-end device, stereo at 44100 Hz otherwise.
        Vorn::g_registry->SetBool("/internal/reduvero", lowEnd);
        MakeMixer(lowEnd ? Vorn::AudioFormat{1, 11025} : Vorn::AudioFormat{2, 44100});
        manager = new AudioManager();
    }
    void LoadOne(int id, int value, int frames = 2205, Vorn::AudioFormat format = {1, 44100}) {
        // The id is used directly as an index into the sound table, so it must be a real row. The
        // file has to be written before LoadSounds looks for it; the default of 2205 frames lasts
        // a twentieth of a second.
        WriteSound(std::string("audioandroid/") + SoundTable::kRows[id].file, value, frames, format);
        manager->LoadSounds();
    }

    Vorn::SmartPtr<AudioManager> manager;
};

TEST_F(AudioManagerTest, EffectsPlayAtHalfScaleAtLevel10AndFollowTheSettingDownToSilence) {
    Start();
    LoadOne(SFX_PISTOL, kValue);
    struct Case {
        int level;
        int expected;
    } cases[] = {{10, kValue >> 1}, {9, kValue >> 2}, {5, kValue >> 6}, {1, kValue >> 10}, {0, 0}};
    for (const Case& c : cases) {
        Vorn::g_registry->SetInt("/krellix/settings/sfx", c.level);
        // Cleared before the play and read after silence, so the capture holds this one sound from
        // start to end.
        HeadlessAudioSink::Clear();
        manager->PlaySound(SFX_PISTOL);
        WaitForSilence();
        Frames expected;
        if (c.expected)
            expected.push_back({c.expected, c.expected});
        EXPECT_EQ(Sounding(Captured()), expected) << "level " << c.level;
    }
}

TEST_F(AudioManagerTest, BeforeAnySettingArrivesEffectsPlayAtLevel10) {
    Start();
    LoadOne(SFX_CASH, kValue);
    manager->PlaySound(SFX_CASH);
    WaitForSilence();
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}}));
}

TEST_F(AudioManagerTest, ASettingChangeReachesALoopThatIsAlreadyPlaying) {
    Start();
    LoadOne(SFX_SHIELD1, kValue);
    manager->PlayLoopedSound(SFX_SHIELD1);
    WaitForBlocks(4);
    Vorn::g_registry->SetInt("/krellix/settings/sfx", 0);
    // Blocks mixed before the change may still be on their way, so a few pass before the capture
    // is cleared. What is collected afterwards was mixed at the new level.
    WaitForBlocks(3);
    HeadlessAudioSink::Clear();
    WaitForBlocks(4);
    EXPECT_EQ(Sounding(Captured()), Frames{});
    // Level 0 made the loop silent without ending it, so a new level brings it back without
    // another play call: shift 2 for level 8 plus 1 of its own.
    Vorn::g_registry->SetInt("/krellix/settings/sfx", 8);
    WaitForBlocks(3);
    HeadlessAudioSink::Clear();
    WaitForBlocks(4);
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 3, kValue >> 3}}));
}

TEST_F(AudioManagerTest, PlacedSoundsGetDistanceGainAndPanAndNoOwnShift) {
    // The gain is 1 / (1 + 0.00005 * distance squared): 100 units give 1 / 1.5. The pan is 0.5
    // plus the horizontal offset divided by 480, held between 0 and 1, so 120 units right give
    // 0.75 and 240 or more give 1. A vertical offset changes the gain alone.
    struct Case {
        const char* what;
        Vector<float> point;
        float gain, pan;
    } cases[] = {
        {"at the player", {500, 300}, 1.0f, 0.5f},
        {"100 units up", {500, 200}, 1.0f / 1.5f, 0.5f},
        {"240 units right", {740, 300}, 1.0f / (1.0f + 0.00005f * 240 * 240), 1.0f},
        {"far right", {1500, 300}, 1.0f / (1.0f + 0.00005f * 1000 * 1000), 1.0f},
        {"240 units left", {260, 300}, 1.0f / (1.0f + 0.00005f * 240 * 240), 0.0f},
        {"120 units right", {620, 300}, 1.0f / (1.0f + 0.00005f * 120 * 120), 0.75f},
    };
    for (const Case& c : cases) {
        AudioManager::Placement p = AudioManager::PlacementFor(c.point, {500, 300});
        EXPECT_NEAR(p.gain, c.gain, 1e-6) << c.what;
        EXPECT_NEAR(p.pan, c.pan, 1e-6) << c.what;
    }
}

TEST_F(AudioManagerTest, APlacedMonoSoundIsWidenedAndPannedInTheMix) {
    Start();
    LoadOne(SFX_EXPLOSION, kValue);
    // Heard from 240 units to the player's right: only the right channel sounds, at the distance gain.
    manager->PlaySoundHeardFrom(SFX_EXPLOSION, {740, 300}, {500, 300});
    WaitForSilence();
    Frames frames = Sounding(Captured());
    ASSERT_EQ(frames.size(), 1u);
    // At 240 units the pan has reached its right end, so the left channel gets exactly nothing.
    EXPECT_EQ(frames[0].first, 0);
    float gain = 1.0f / (1.0f + 0.00005f * 240 * 240);
    // The distance gain here is 1 / 3.88. The tolerance of 0.2 percent plus 2 leaves room for
    // rounding in the mix.
    EXPECT_NEAR(frames[0].second, kValue * gain, kValue * gain * 0.002 + 2);
    // At the player: gain 1 and centred, which the engine's pan leaves as it is; no own shift of 1.
    HeadlessAudioSink::Clear();
    manager->PlaySoundHeardFrom(SFX_EXPLOSION, {500, 300}, {500, 300});
    WaitForSilence();
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue, kValue}}));
    // A quarter of the way to the left edge of the pan: both sides sound, the left one louder.
    HeadlessAudioSink::Clear();
    manager->PlaySoundHeardFrom(SFX_EXPLOSION, {380, 300}, {500, 300});
    WaitForSilence();
    frames = Sounding(Captured());
    ASSERT_EQ(frames.size(), 1u);
    gain = 1.0f / (1.0f + 0.00005f * 120 * 120);
    // 120 units left give a pan of 0.25 and a gain of 1 / 1.72. The sides follow a sine law: the
    // left gets sin(0.75 * pi / 2), about 0.92, and the right sin(0.25 * pi / 2), about 0.38.
    EXPECT_NEAR(frames[0].first, kValue * gain * std::sin(0.75 * M_PI / 2), 8);
    EXPECT_NEAR(frames[0].second, kValue * gain * std::sin(0.25 * M_PI / 2), 8);
}

TEST_F(AudioManagerTest, OnALowEndDeviceAPlacedSoundGetsOnlyTheDistanceGain) {
    Start(true);
    ASSERT_TRUE(manager->IsLowEnd());
    // The file is mono at 11025 Hz like the mixer; 1102 frames last about a tenth of a second.
    LoadOne(SFX_EXPLOSION, kValue, 1102, {1, 11025});
    manager->PlaySoundHeardFrom(SFX_EXPLOSION, {500, 300}, {500, 300});
    WaitForSilence();
    // A mono mix is reported as a pair with equal halves, so it compares like the stereo ones.
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue, kValue}}));
    HeadlessAudioSink::Clear();
    manager->PlaySoundHeardFrom(SFX_EXPLOSION, {500, 400}, {500, 300});
    WaitForSilence();
    Frames frames = Sounding(Captured());
    ASSERT_EQ(frames.size(), 1u);
    // 100 units below the listener, so the gain is 1 / 1.5, the same formula as on a stereo
    // device.
    EXPECT_NEAR(frames[0].first, kValue / 1.5, 2);
}

TEST_F(AudioManagerTest, APlacedSoundWithoutAPlayerPlaysLikeAPlainOne) {
    Start();
    LoadOne(SFX_RICOCHET1, kValue);
    // No listener was set, so the point is ignored, however far off, and the sound plays with the
    // effects' own shift of 1.
    manager->PlaySoundAt(SFX_RICOCHET1, {4000, 4000});
    WaitForSilence();
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}}));
}

// The ear the level hands in, standing in for it: a position, or none.
class StandInEar : public SoundListener {
public:
    bool GetListenerPosition(Vector<float>* position) const override {
        // The position is written only when there is one, so a caller must check the answer before
        // using it.
        if (placed)
            *position = at;
        return placed;
    }
    bool placed = true;
    Vector<float> at{500, 300};
};

TEST_F(AudioManagerTest, APlacedSoundIsHeardFromTheHandedInListenerAndPlainWithoutItsPosition) {
    Start();
    LoadOne(SFX_EXPLOSION, kValue);
    StandInEar ear;
    // The ear is a local object that the manager reaches through a pointer. It is taken back with
    // a null listener before this test ends.
    manager->SetListener(&ear);
    // 240 units to the ear's right: only the right channel, at the distance gain.
    manager->PlaySoundAt(SFX_EXPLOSION, {740, 300});
    WaitForSilence();
    Frames frames = Sounding(Captured());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].first, 0);
    const float gain = 1.0f / (1.0f + 0.00005f * 240 * 240);
    EXPECT_NEAR(frames[0].second, kValue * gain, kValue * gain * 0.002 + 2);
    // An ear with no position (no player), then no ear at all: the plain play with its own shift.
    ear.placed = false;
    for (bool handedBack : {false, true}) {
        if (handedBack) {
            // With the position back, the plain sound in this round can only come from the missing
            // listener.
            ear.placed = true;
            manager->SetListener(nullptr);
        }
        HeadlessAudioSink::Clear();
        manager->PlaySoundAt(SFX_EXPLOSION, {740, 300});
        WaitForSilence();
        EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}})) << handedBack;
    }
}

TEST_F(AudioManagerTest, ALoopPlaysOncePerIdUntilStoppedAndALoopAtAPointHasNoOwnShift) {
    Start();
    // 441 frames last a hundredth of a second, so the loop starts over many times during the waits
    // below.
    LoadOne(SFX_SHIELD2, kValue, 441);
    manager->PlayLoopedSound(SFX_SHIELD2);
    manager->PlayLoopedSound(SFX_SHIELD2);
    // The second play with the same id adds nothing, as that loop is already running.
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 1);
    EXPECT_TRUE(manager->IsLooping(SFX_SHIELD2));
    // Far longer than the sound: a loop never ends by itself.
    WaitForBlocks(20);
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 1);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}}));

    manager->StopLoopedSound(SFX_SHIELD2);
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);
    EXPECT_FALSE(manager->IsLooping(SFX_SHIELD2));
    // Stopping a loop that is not playing is allowed and does nothing.
    manager->StopLoopedSound(SFX_SHIELD2);

    // Even with no listener set, a loop at a point comes out at full value, unlike a one-shot
    // sound at a point, which then falls back to the halved plain play.
    manager->PlayLoopedSoundAt(SFX_SHIELD2, {1, 2});
    WaitForBlocks(3);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue, kValue}}));
}

TEST_F(AudioManagerTest, StopAllEndsEveryLoopAndPausedLoopsResumeWhereTheyWere) {
    Start();
    // These sounds last a full second, so after a few blocks the read position is somewhere inside
    // the sound and can show where the pause caught it.
    LoadOne(SFX_SHIELD1, kValue, 44100);
    LoadOne(SFX_FLAMER, kValue, 44100);
    manager->PlayLoopedSound(SFX_SHIELD1);
    manager->PlayLoopedSound(SFX_FLAMER);
    WaitForBlocks(3);
    manager->PauseLoopedSounds(true);
    // Lets a block that was being mixed at the pause finish, so the position read next stays
    // still.
    WaitForBlocks(2);
    // Paused channels do not read their sources, so the positions can be read here.
    Vorn::SmartPtr<Vorn::AudioChannel> shield = manager->GetLoopChannel(SFX_SHIELD1);
    ASSERT_TRUE(shield);
    std::uint32_t pausedAt = shield->GetSource()->GetPosition();
    EXPECT_GT(pausedAt, 0u);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    EXPECT_EQ(Sounding(Captured()), Frames{}) << "paused loops are silent";
    EXPECT_EQ(shield->GetSource()->GetPosition(), pausedAt);
    EXPECT_EQ(manager->GetLoopCount(), 2u);

    // A loop started while the others are paused plays at once.
    LoadOne(SFX_ELECTRICITY, kValue, 441);
    // The pause applies to the loops that exist when it is called; it does not hold back later
    // ones.
    manager->PlayLoopedSound(SFX_ELECTRICITY);
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}}));

    manager->PauseLoopedSounds(false);
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    // Each of the three loops is shifted first and then added, so the sum is three times the
    // halved value.
    EXPECT_EQ(Sounding(Captured()), (Frames{{3 * (kValue >> 1), 3 * (kValue >> 1)}}));

    manager->StopAllLoopedSounds();
    EXPECT_EQ(manager->GetLoopCount(), 0u);
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);
}

TEST_F(AudioManagerTest, MusicPlaysAQuarterScaleFollowsItsSettingAndIsReplacedNeverDoubled) {
    Start();
    WriteSound("musicandroid/menu.rtac", kValue, 441, {2, 44100});
    WriteSound("musicandroid/survival.rtac", 8000, 441, {2, 44100});
    manager->PlayMusicFile("menu.rtac");
    ASSERT_TRUE(manager->GetMusicChannel());
    WaitForBlocks(3);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    // Music has a shift of 2 of its own, so level 10 gives a quarter of the value.
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 2, kValue >> 2}})) << "level 10 before any setting";

    Vorn::g_registry->SetInt("/krellix/settings/sound", 7);
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    // Level 7 gives 3 plus the music's own 2, a shift of 5. The running track follows the change
    // without being started again.
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 5, kValue >> 5}}));

    Vorn::g_registry->SetInt("/krellix/settings/sound", 10);
    manager->PlayMusicFile("survival.rtac");
    // Checked right after the call: the old track's channel is already gone when the new one is
    // there, so two tracks do not overlap.
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 1);
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    // The second track has a different value, 8000, so 2000 in the capture proves that the new
    // file is playing.
    EXPECT_EQ(Sounding(Captured()), (Frames{{8000 >> 2, 8000 >> 2}}));

    // A track that does not load leaves no music: the old one is gone already.
    manager->PlayMusicFile("missing.ogg");
    EXPECT_FALSE(manager->GetMusicChannel());
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);

    manager->PlayMusicFile("menu.rtac");
    manager->StopMusic();
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);
    manager->StopMusic();
}

TEST_F(AudioManagerTest, AMusicNameTooLongForItsPathPlaysNothing) {
    Start();
    // The folder prefix has 13 characters, so the name gets 114 and the full path 127. One more
    // letter makes it 128.
    std::string name(127 - std::string("musicandroid/").size(), 'a');
    manager->PlayMusicFile(name.c_str());   // fits exactly; no such file
    manager->PlayMusicFile((name + "b").c_str());
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);
}

TEST_F(AudioManagerTest, OtherAudioSilencesTheMusicOnlyAndTheSettingReturnsWhenItStops) {
    Start();
    Vorn::g_registry->SetInt("/krellix/settings/sound", 6);
    Vorn::g_registry->SetInt("/krellix/settings/sfx", 9);
    EXPECT_EQ(manager->GetMusicShift(), 4);

    manager->SetOtherAudioPlaying(true);
    // Other audio overrides the music level. Settings that arrive meanwhile are kept and take
    // effect when it stops: level 3 then gives a shift of 7.
    EXPECT_EQ(manager->GetMusicShift(), AudioManager::kSilentShift);
    Vorn::g_registry->SetInt("/krellix/settings/sound", 3);
    EXPECT_EQ(manager->GetMusicShift(), AudioManager::kSilentShift) << "the setting waits";
    Vorn::g_registry->SetInt("/krellix/settings/sfx", 8);
    EXPECT_EQ(manager->GetEffectsShift(), 2) << "effects are not touched";

    WriteSound("musicandroid/menu.rtac", kValue, 441, {2, 44100});
    // Music can be started while other audio plays. It runs silently and becomes audible later
    // without a second call.
    manager->PlayMusicFile("menu.rtac");
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    EXPECT_EQ(Sounding(Captured()), Frames{});

    manager->SetOtherAudioPlaying(false);
    EXPECT_EQ(manager->GetMusicShift(), 7);
    WaitForBlocks(2);
    HeadlessAudioSink::Clear();
    WaitForBlocks(3);
    // The shift of 7 for level 3 plus the music's own 2 makes 9.
    EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 9, kValue >> 9}}));
}

TEST_F(AudioManagerTest, LevelsOutsideTheSettingsRangeAreHeldToIt) {
    struct Case {
        // From level 1 to 10 the shift is 10 minus the level. Level 0 jumps to 16 instead of 10,
        // since a positive 16-bit sample shifted by 16 is 0, while a shift of 10 would still leave
        // some sound.
        int level, shift;
    } cases[] = {{-5, 16}, {0, 16}, {1, 9}, {9, 1}, {10, 0}, {11, 0}, {1000, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioManager::ShiftForLevel(c.level), c.shift) << c.level;
}

TEST_F(AudioManagerTest, SoundsLoadByTheRowsOfTheSoundTable) {
    Start();
    // Each shield file has its own value, so what plays tells which file a row took.
    WriteSound("audioandroid/shield1.rtac", 1000, 441);
    WriteSound("audioandroid/shield2.rtac", 2000, 441);
    WriteSound("audioandroid/shield3.rtac", 3000, 441);
    WriteSound("audioandroid/shield4.rtac", 4000, 441);
    WriteSound("audioandroid/pistol_v2.L.rtac", 5000, 441);
    // The compressed file needs two command-line tools. Where either is absent, its checks are
    // left out and the others still run.
    bool haveOgg = std::system("command -v sox >/dev/null 2>&1 && command -v oggenc >/dev/null 2>&1") == 0;
    if (haveOgg) {
        ASSERT_EQ(std::system(("cd '" + dir + "audioandroid' && sox -n -r 44100 -c 1 -b 16 siren.wav synth 0.1 sine 440 "
                               "&& oggenc -Q -o siren.ogg siren.wav").c_str()),
                  0);
    }
    manager->LoadSounds();

    // The number in a sound's name is not the number of its file: SFX_SHIELD1 takes shield4,
    // SFX_SHIELD3 takes shield1 and SFX_SHIELD4 takes shield3. Lining them up in the table would
    // change what the game plays.
    struct Case {
        int id, value;
    } cases[] = {{SFX_SHIELD1, 4000}, {SFX_SHIELD2, 2000}, {SFX_SHIELD3, 1000}, {SFX_SHIELD4, 3000}, {SFX_PISTOL, 5000}};
    for (const Case& c : cases) {
        HeadlessAudioSink::Clear();
        // A loop at a point has no shift of its own, so the file's value reaches the sink
        // unchanged and names the file.
        manager->PlayLoopedSoundAt(c.id, {0, 0});
        WaitForBlocks(3);
        manager->StopLoopedSound(c.id);
        // Lets the stopped sound run out before the capture is read, so its tail does not land in
        // the next case.
        WaitForBlocks(2);
        EXPECT_EQ(Sounding(Captured()), (Frames{{c.value, c.value}})) << SoundTable::kRows[c.id].name;
    }

    std::vector<std::string> names;
    for (const Vorn::AssetDict::EntryInfo& entry : Vorn::g_assetDict->ListEntries())
        if (entry.live)
            names.push_back(entry.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "audioandroid/pistol_v2.L.rtac"), names.end());
    if (haveOgg) {
        // A compressed sound is listed under its path with "@cache" added, while the .rtac file
        // keeps its plain path.
        EXPECT_NE(std::find(names.begin(), names.end(), "audioandroid/siren.ogg@cache"), names.end());
        EXPECT_TRUE(manager->GetSound(SFX_SIREN));
    }
    // Files that are not there leave their slots empty.
    EXPECT_FALSE(manager->GetSound(SFX_DEATH1));
    EXPECT_FALSE(manager->GetSound(SFX_NUKE));
}

TEST_F(AudioManagerTest, BadIdsAndEmptySlotsDoNothing) {
    Start();
    LoadOne(SFX_ORB, kValue);
    // Besides ids outside the table, SFX_HEALTH is a valid id whose file was not written, so its
    // slot is empty. Both kinds must leave no channel and no loop entry.
    for (int id : {-1, AudioManager::kSoundCount, 1 << 30, int(SFX_HEALTH)}) {
        manager->PlaySound(id);
        manager->PlaySoundHeardFrom(id, {0, 0}, {10, 10});
        manager->PlayLoopedSound(id);
        manager->PlayLoopedSoundAt(id, {0, 0});
        manager->StopLoopedSound(id);
        EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0) << id;
        EXPECT_EQ(manager->GetLoopCount(), 0u) << id;
    }
}

TEST_F(AudioManagerTest, TheChannelLimitNeverRefusesAGameSound) {
    Start();
    // A full second long, so the first play is still sounding when the tenth starts. Unlike loops,
    // repeated plays of one id each get their own channel.
    LoadOne(SFX_MINIGUN, kValue, 44100);
    for (int i = 0; i < 10; ++i)
        manager->PlaySound(SFX_MINIGUN);
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 10);
}

TEST_F(AudioManagerTest, AGoneManagerHearsNoMoreSettings) {
    Start();
    manager = nullptr;
    // Destroying the manager also clears the shared instance pointer, so code that looks it up
    // finds null.
    EXPECT_EQ(AudioManager::s_instance, nullptr);
    // The watches went with the manager: a change now reaches nothing.
    Vorn::g_registry->SetInt("/krellix/settings/sound", 3);
    Vorn::g_registry->SetInt("/krellix/settings/sfx", 3);
    // Callback descriptions name their owner, so a watch left behind by the manager would show up
    // here.
    for (const Vorn::Registry::CallbackInfo& info : Vorn::g_registry->GetCallbacks())
        EXPECT_EQ(info.description.find("AudioManager"), std::string::npos) << info.path;
}

TEST_F(AudioManagerTest, WithoutAMixerEveryOperationDoesNothing) {
    // Start is skipped, so no mixer is made before the manager. Loading and playing must cope with
    // that, and a loop that could not start is not recorded either.
    manager = new AudioManager();
    WriteSound("audioandroid/orb.rtac", kValue, 441);
    manager->LoadSounds();
    manager->PlaySound(SFX_ORB);
    manager->PlayLoopedSound(SFX_ORB);
    manager->PlayMusicFile("menu.ogg");
    manager->StopAllLoopedSounds();
    manager->Pause(true);
    EXPECT_EQ(manager->GetLoopCount(), 0u);
}

} // namespace
