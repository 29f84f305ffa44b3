// Interruptions of the game's sound: losing the focus and a full-screen movie each release the audio device,
// loops keep their place and play on when the interruption ends, and while both hold, output returns only once
// both are over. The desktop's audio session reports no other audio.
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSession.h"
#include "game/shell/KrellixAIApplication.h"

#include "tests/game/audio/AudioTestSupport.h"

#include <functional>

using namespace KrellixAI;

namespace {

using AudioTest::AudioFixture;
using Platform::HeadlessAudioSink;
using AudioTest::Sounding;
using Frames = std::vector<std::pair<int, int>>;

class AudioInterruptionTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        app = KrellixAI::KrellixAIApplication::Create();
        MakeMixer();
        manager = new AudioManager();
        WriteSound("audioandroid/shield4.rtac", kValue, 4410);
        manager->LoadSounds();
    }
    void TearDown() override {
        manager = nullptr;
        app = nullptr;
        AudioFixture::TearDown();
    }

    // True when nothing reaches the sink for a time in which a playing device writes several blocks.
    bool Silent() {
        std::uint64_t before = HeadlessAudioSink::TotalBytes();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        return HeadlessAudioSink::TotalBytes() == before;
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    Vorn::SmartPtr<AudioManager> manager;
};

TEST_F(AudioInterruptionTest, EachInterruptionReleasesTheDeviceAndTheLoopPlaysOnAfterIt) {
    struct Case {
        const char* what;
        std::function<void()> begin, end;
    } cases[] = {
        {"focus", [this] { app->SetFocus(false); }, [this] { app->SetFocus(true); }},
        {"movie", [this] { manager->Pause(true); }, [this] { manager->Pause(false); }},
    };
    manager->PlayLoopedSound(SFX_SHIELD1);
    for (const Case& c : cases) {
        WaitForBlocks(2);
        c.begin();
        EXPECT_FALSE(Vorn::g_mixer->HasDevice()) << c.what;
        EXPECT_TRUE(Silent()) << c.what;
        EXPECT_TRUE(manager->IsLooping(SFX_SHIELD1)) << c.what;

        c.end();
        EXPECT_TRUE(Vorn::g_mixer->HasDevice()) << c.what;
        WaitForBlocks(2);
        HeadlessAudioSink::Clear();
        WaitForBlocks(3);
        EXPECT_EQ(Sounding(Captured()), (Frames{{kValue >> 1, kValue >> 1}})) << c.what;
    }
}

TEST_F(AudioInterruptionTest, FocusReturningDuringAMovieKeepsTheSoundOffUntilTheMovieEnds) {
    manager->PlayLoopedSound(SFX_SHIELD1);
    manager->Pause(true);
    app->SetFocus(false);
    app->SetFocus(true);
    EXPECT_FALSE(Vorn::g_mixer->HasDevice());
    EXPECT_TRUE(Silent());
    manager->Pause(false);
    EXPECT_TRUE(Vorn::g_mixer->HasDevice());
    WaitForBlocks(2);
}

TEST_F(AudioInterruptionTest, TheDesktopSessionNeverReportsOtherAudioSoTheMusicFollowsItsSetting) {
    AudioSession::Init(nullptr);
    EXPECT_FALSE(AudioSession::IsOtherAudioPlaying());
    manager->SetOtherAudioPlaying(AudioSession::IsOtherAudioPlaying());
    EXPECT_FALSE(manager->IsOtherAudioPlaying());
    Vorn::g_registry->SetInt("/krellix/settings/sound", 4);
    EXPECT_EQ(manager->GetMusicShift(), 6);
}

} // namespace
