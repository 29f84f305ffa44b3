// The script side of sound and vibration: the "Sfx" and "Vfx" tables, the methods of the global objects
// AudioManager and VibraController through a real Lua state, and their argument rules.
#include "game/audio/AudioManager.h"
#include "game/audio/VibraController.h"

#include "tests/game/audio/AudioTestSupport.h"

using namespace KrellixAI;

namespace {

using AudioTest::AudioFixture;
using Platform::HeadlessAudioSink;

// Runs scripts against a real manager, mixer and vibration controller. Both objects are registered
// in one Lua state that has just the base library, which supplies the pairs and tostring used
// below.
class AudioLuaTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        MakeMixer();
        manager = new AudioManager();
        vibra = new VibraController();
        lua.OpenLibs(Vorn::Lua::kLibBase);
        AudioManager::RegisterLua(manager.Get(), &lua);
        VibraController::RegisterLua(vibra.Get(), &lua);
    }
    void TearDown() override {
        // The objects go before the base fixture is torn down, in the reverse of the order they
        // were made.
        vibra = nullptr;
        manager = nullptr;
        AudioFixture::TearDown();
    }

    // Evaluates an expression by putting "return" in front of it. Clearing the stack first leaves
    // the result at the top; a result that is no number, such as nil, reads as 0.
    double Number(const std::string& expression) {
        lua_settop(lua.state, 0);
        std::string code = "return " + expression;
        EXPECT_EQ(luaL_loadstring(lua.state, code.c_str()), 0);
        EXPECT_EQ(lua_pcall(lua.state, 0, 1, 0), 0) << lua_tostring(lua.state, -1);
        return lua_tonumber(lua.state, -1);
    }
    // "" when the code runs, else its error.
    std::string Run(const std::string& code) {
        lua_settop(lua.state, 0);
        EXPECT_EQ(luaL_loadstring(lua.state, code.c_str()), 0);
        if (lua_pcall(lua.state, 0, 0, 0) == 0)
            return "";
        // The message is copied into the returned string, so it outlives the next clearing of the
        // stack.
        return lua_tostring(lua.state, -1);
    }

    Vorn::SmartPtr<AudioManager> manager;
    Vorn::SmartPtr<VibraController> vibra;
    Vorn::Lua lua;
};

TEST_F(AudioLuaTest, SfxNamesEveryRowOfTheSoundTableByItsId) {
    EXPECT_EQ(Number("Sfx.SFX_DEATH1"), 0);
    EXPECT_EQ(Number("Sfx.SFX_PISTOL"), 3);
    EXPECT_EQ(Number("Sfx.SFX_SHIELD1"), 71);
    EXPECT_EQ(Number("Sfx.SFX_MENU_LEVELUP"), 94);
    for (const SoundTable::Row& row : SoundTable::kRows)
        EXPECT_EQ(Number(std::string("Sfx.") + row.name), row.id) << row.name;
    // Counting the table's entries catches names that belong to no row, which the loop over the
    // rows cannot see.
    int count = int(Number("(function() local n = 0 for _ in pairs(Sfx) do n = n + 1 end return n end)()"));
    EXPECT_EQ(count, AudioManager::kSoundCount);
}

TEST_F(AudioLuaTest, VfxNamesTheThreeEffects) {
    EXPECT_EQ(Number("Vfx.VFX_MENU_SELECT_ITEM"), 0);
    EXPECT_EQ(Number("Vfx.VFX_PLAYER_COLLECT_ITEM"), 1);
    EXPECT_EQ(Number("Vfx.VFX_PLAYER_HIT"), 2);
}

TEST_F(AudioLuaTest, PlayIsPlacedOnlyWithBothCoordinatesAndLoopsFollowTheirIds) {
    WriteSound("audioandroid/orb.rtac", kValue, 44100);
    manager->LoadSounds();
    // The fraction of an id is dropped, so SFX_ORB + 0.9 still plays the orb. The ids -1 and 95
    // lie just outside the range from 0 to 94, and 0/0 is not a number at all; these run without a
    // script error and start nothing.
    struct Case {
        const char* code;
        int channels;
    } cases[] = {
        {"AudioManager:Play(Sfx.SFX_ORB)", 1},
        {"AudioManager:Play(Sfx.SFX_ORB, 10)", 1},
        {"AudioManager:Play(Sfx.SFX_ORB, 10, 20)", 1},
        {"AudioManager:Play(Sfx.SFX_ORB + 0.9)", 1},
        {"AudioManager:Play(-1)", 0},
        {"AudioManager:Play(95)", 0},
        {"AudioManager:Play(0/0)", 0},
        {"AudioManager:PlayLooped(Sfx.SFX_ORB, 1, 2)", 1},
        {"AudioManager:PlayLooped(Sfx.SFX_ORB)", 1},
    };
    for (const Case& c : cases) {
        // Each case starts from no channels, so the count is what that one call added.
        Vorn::g_mixer->RemoveAllChannels();
        EXPECT_EQ(Run(c.code), "") << c.code;
        EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), c.channels) << c.code;
        // Also forgets the loop's id. A loop plays once per id, so a leftover entry would make the
        // second PlayLooped case start nothing.
        manager->StopAllLoopedSounds();
    }
    EXPECT_EQ(Run("AudioManager:PlayLooped(Sfx.SFX_ORB)"), "");
    EXPECT_TRUE(manager->IsLooping(SFX_ORB));
    EXPECT_EQ(Run("AudioManager:StopLooped(Sfx.SFX_ORB)"), "");
    EXPECT_FALSE(manager->IsLooping(SFX_ORB));
}

TEST_F(AudioLuaTest, PlayMusicTakesTheTrackName) {
    // The script gives just the file name; the manager adds the musicandroid/ folder.
    WriteSound("musicandroid/story-ice.rtac", kValue, 441, {2, 44100});
    EXPECT_EQ(Run("AudioManager:PlayMusic('story-ice.rtac')"), "");
    EXPECT_TRUE(manager->GetMusicChannel());
}

TEST_F(AudioLuaTest, MissingOrWrongArgumentsRaiseInTheScriptAndChangeNothing) {
    // Covers both kinds of bad call, an argument left out and one of the wrong type. Each must
    // raise, and the counts below show that nothing started before the error.
    for (const char* code : {"AudioManager:Play()", "AudioManager:Play('x')", "AudioManager:PlayLooped({})",
                             "AudioManager:StopLooped()", "AudioManager:PlayMusic()", "AudioManager:PlayMusic({})",
                             "VibraController:StartVfx()", "VibraController:StartVfx('hit')"})
        EXPECT_NE(Run(code), "") << code;
    EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), 0);
    EXPECT_EQ(manager->GetLoopCount(), 0u);
}

TEST_F(AudioLuaTest, ObjectsPrintTheirClassAndAddress) {
    // With an empty stack the two results land at indexes 1 and 2, in the order of the return
    // statement.
    lua_settop(lua.state, 0);
    ASSERT_EQ(luaL_loadstring(lua.state, "return tostring(AudioManager), tostring(VibraController)"), 0);
    ASSERT_EQ(lua_pcall(lua.state, 0, 2, 0), 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "AudioManager (%p)", static_cast<void*>(manager.Get()));
    EXPECT_STREQ(lua_tostring(lua.state, 1), expected);
    std::snprintf(expected, sizeof expected, "VibraController (%p)", static_cast<void*>(vibra.Get()));
    EXPECT_STREQ(lua_tostring(lua.state, 2), expected);
}

TEST_F(AudioLuaTest, ANullObjectIsNil) {
    AudioManager::RegisterLua(nullptr, &lua);
    VibraController::RegisterLua(nullptr, &lua);
    // Registering null replaces the earlier object with nil but keeps the Sfx table. The
    // expression gives SFX_ORB only when both globals are nil, and -1 otherwise.
    EXPECT_EQ(Number("AudioManager == nil and VibraController == nil and Sfx.SFX_ORB or -1"), SFX_ORB);
}

} // namespace
