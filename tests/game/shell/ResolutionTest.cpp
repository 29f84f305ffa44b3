// The screen decides the art set: resolution class, game scale, background size and the globals the menus see.

#include "game/audio/AudioProfile.h"
#include "game/shell/KrellixAIApplication.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

using KrellixAI::KrellixAIApplication;

// Follows a screen size to the values that depend on it, first through static functions and then
// through a live application. The smaller side picks a class from 2 down to -1, and the class
// alone picks scale and background. The last test sets a display size, registers the Lua globals
// and reads them back from a script, so both paths must agree. The audio profile is a separate
// table keyed by device model.
TEST(ResolutionClass, FollowsTheSmallerSideWithEachBoundInTheHigherClass) {
    struct Case {
        int smaller;
        int resolutionClass;
        bool low;
        float scale;
        float background[2];
    } cases[] = {
        {600, 2, true, 2.0f, {1280, 800}},  {768, 2, false, 2.0f, {1280, 800}}, {580, 2, true, 2.0f, {1280, 800}},
        {620, 2, false, 2.0f, {1280, 800}}, {579, 1, false, 1.5f, {1024, 480}}, {435, 1, true, 1.5f, {1024, 480}},
        {465, 1, false, 1.5f, {1024, 480}}, {434, 0, false, 1.0f, {480, 320}},  {290, 0, true, 1.0f, {480, 320}},
        {310, 0, false, 1.0f, {480, 320}},  {289, -1, false, 1.0f, {480, 320}}, {0, -1, false, 1.0f, {480, 320}},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a function that left the flag unwritten
        // would fail.
        bool low = !c.low;
        int resolutionClass = KrellixAIApplication::ResolutionClassFor(c.smaller, &low);
        EXPECT_EQ(resolutionClass, c.resolutionClass) << c.smaller;
        EXPECT_EQ(low, c.low) << c.smaller;
        // Class -1, below 290, has no art of its own and shares scale 1 and the 480x320 background
        // with class 0.
        EXPECT_EQ(KrellixAIApplication::GameScaleFor(resolutionClass), c.scale) << c.smaller;
        float background[2];
        KrellixAIApplication::BackgroundSizeFor(resolutionClass, background);
        EXPECT_EQ(background[0], c.background[0]) << c.smaller;
        EXPECT_EQ(background[1], c.background[1]) << c.smaller;
    }
}

TEST(AudioProfile, LowEndModelsMixMonoAndModels29To33Vibrate) {
    // Mono and vibration are independent: model 30 has both, 38 only mono, 33 only vibration, 0
    // neither. Mono comes with the lower rate, the smaller buffer and reduced audio.
    struct Case {
        int model;
        unsigned channels, rate, buffer;
        bool wide, reduced, vibration;
    } cases[] = {
        {30, 1, 11025, 2048, false, true, true}, {38, 1, 11025, 2048, false, true, false},
        {33, 2, 44100, 4096, true, false, true}, {0, 2, 44100, 4096, true, false, false},
    };
    for (const Case& c : cases) {
        AudioProfile p = AudioProfile::ForDeviceModel(c.model);
        EXPECT_EQ(p.channels, c.channels) << c.model;
        EXPECT_EQ(p.rate, c.rate) << c.model;
        EXPECT_EQ(p.bufferBytes, c.buffer) << c.model;
        EXPECT_EQ(p.wideStereo, c.wide) << c.model;
        EXPECT_EQ(p.reducedAudio, c.reduced) << c.model;
        EXPECT_EQ(p.vibration, c.vibration) << c.model;
    }
}

class ScreenGlobals : public ShellTest::ShellFixture {};

TEST_F(ScreenGlobals, APortraitScreenKeepsItsReportedSidesInTheGlobalsAndLargerFirstInTheScreenSize) {
    // The size is set before the globals are registered, as they are derived from it: the smaller
    // side, 600, gives class 2, scale 2 and low vertical space.
    app->SetDisplaySize(600, 1024);
    EXPECT_EQ(app->GetScreenSize()[0], 1024);
    EXPECT_EQ(app->GetScreenSize()[1], 600);
    EXPECT_EQ(app->GetResolutionClass(), 2);
    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    // The script needs both libraries: base for tostring, table for table.concat.
    lua->OpenLibs(Vorn::Lua::kLibBase);
    lua->OpenLibs(Vorn::Lua::kLibTable);
    app->RegisterLuaGlobals(lua.Get());
    // Booleans go through tostring because table.concat accepts only strings and numbers.
    lua->RunString("result = table.concat({GAME_SCALE, SCREEN_WIDTH, SCREEN_HEIGHT, tostring(LOW_VERTICAL_SPACE), "
                   "BG_WIDTH, BG_HEIGHT, tostring(IS_PLAYBOOK), tostring(IS_ANDROID), tostring(IS_CASH_SHOP_DISABLED), "
                   "tostring(OPENFEINT_DISABLED), tostring(AMAZON_BUILD)}, ' ')");
    lua_getglobal(lua->GetState(), "result");
    ASSERT_TRUE(lua_isstring(lua->GetState(), -1));
    EXPECT_STREQ(lua_tostring(lua->GetState(), -1), "2 600 1024 true 1280 800 true false false true false");
}

} // namespace
