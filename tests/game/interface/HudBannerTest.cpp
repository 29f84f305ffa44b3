// The HUD's banner queue as tables: the order banners are shown in, how cash changes join or restart the cash
// banner, the pause behaviour, and mission texts asked from the in-game menu's script. The HUD reads a feed of its
// own, which holds the cash and the pause as the level's would.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/graphics/text/ScreenText.h"
#include "engine/system/Lua.h"
#include "game/interface/Hud.h"
#include "game/progression/Mission.h"
#include "game/progression/MissionCatalogue.h"

#include <deque>
#include <string>

using namespace KrellixAI;

using KrellixAI::Hud;

namespace {

class HudBannerTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        MountGameContent();
        hud = new Hud(&feed);
        Cash(0);         // the level's first cash banner...
        RunUntilIdle();  // ...shown and gone
    }
    void TearDown() override {
        hud = nullptr;
        InterfaceFixture::TearDown();
    }
    // The shop's cash as the level feeds it, at once through the setter as a feed taken right away would.
    void Cash(int amount) {
        feed.cash = amount;
        hud->SetCash(amount);
    }
    // The missions' slots as the level feeds them.
    void FeedMissionSlots() {
        for (int slot = 0; slot < Mission::kSlots; ++slot)
            feed.missionTypes[slot] = missions->GetSlotType(slot);
    }
    // Steps of 0.05 s; the kinds taken from the queue in order, until the banner is idle with an empty queue.
    std::vector<int> RunUntilIdle(float limit = 60.0f) {
        std::vector<int> shown;
        for (float t = 0; t < limit; t += 0.05f) {
            int before = hud->GetBannerState();
            hud->Update(0.05f);
            if (before == 0 && hud->GetBannerState() == 1)
                shown.push_back(hud->GetBannerKind());
            if (hud->GetBannerState() == 0 && hud->GetBannerQueue().empty() && !feed.paused)
                break;
        }
        return shown;
    }
    // Seconds until the banner on screen is gone.
    float SecondsOnScreen() {
        float t = 0;
        while (hud->GetBannerState() != 0 && t < 60) {
            hud->Update(0.01f);
            t += 0.01f;
        }
        return t;
    }

    HudFeed feed;
    Vorn::SmartPtr<Hud> hud;
};

TEST_F(HudBannerTest, BannersAreShownOneAfterAnotherInQueueOrder) {
    struct Case {
        const char* what;
        std::vector<int> slots;   // missions accomplished in one frame
        bool cashChange;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"two missions in one frame", {1, 2}, false, {3, 4}},
        {"three missions and cash", {3, 1, 2}, true, {5, 3, 4, 1}},
        {"an unknown slot is never queued", {0, 4, 2}, false, {4}},
    };
    int cash = 1;
    for (const Case& c : cases) {
        for (int slot : c.slots)
            hud->ShowMissionAccomplished(slot);
        if (c.cashChange)
            Cash(cash++);
        EXPECT_EQ(RunUntilIdle(), c.shown) << c.what;
    }
}

TEST_F(HudBannerTest, ABannerSlidesInHoldsAndSlidesOut) {
    hud->ShowMissionAccomplished(1);
    hud->Update(0.01f);   // taken
    EXPECT_EQ(hud->GetBannerState(), 1);
    float seconds = SecondsOnScreen();
    EXPECT_NEAR(seconds, 2.0f, 0.05f);   // 0.5 in, 1 hold, 0.5 out
    EXPECT_EQ(hud->GetBannerSlide(), 0.0f);
}

TEST_F(HudBannerTest, CashChangesWhileTheCashBannerHoldsKeepItUpWithTheLatestAmount) {
    Cash(100);
    for (int i = 0; i < 12; ++i)
        hud->Update(0.05f);   // in and holding
    ASSERT_EQ(hud->GetBannerState(), 2);
    for (int i = 1; i <= 10; ++i) {
        for (int k = 0; k < 18; ++k)
            hud->Update(0.05f);   // 0.9 s into the hold
        Cash(100 + i);
        EXPECT_EQ(hud->GetBannerState(), 2);
        EXPECT_EQ(hud->GetCashShown(), 100 + i);
    }
    EXPECT_TRUE(hud->GetBannerQueue().empty());
    EXPECT_NEAR(SecondsOnScreen(), 1.5f, 0.05f);
}

TEST_F(HudBannerTest, CashChangingBehindAMissionBannerQueuesOneCashBanner) {
    hud->ShowMissionAccomplished(2);
    hud->Update(0.05f);
    for (int amount : {5, 6, 7})
        Cash(amount);
    EXPECT_EQ(hud->GetBannerQueue(), std::deque<int>{Hud::kCashBanner});
    EXPECT_EQ(RunUntilIdle(), std::vector<int>{Hud::kCashBanner});
    EXPECT_EQ(hud->GetCashShown(), 7);
    Cash(7);   // the same amount changes nothing
    EXPECT_TRUE(hud->GetBannerQueue().empty());
}

TEST_F(HudBannerTest, PausingShowsTheCashBannerUntilTheGameResumes) {
    feed.paused = true;
    for (int i = 0; i < 200; ++i)
        hud->Update(0.05f);
    EXPECT_EQ(hud->GetBannerKind(), Hud::kCashBanner);
    EXPECT_EQ(hud->GetBannerState(), 2);
    feed.paused = false;
    EXPECT_NEAR(SecondsOnScreen(), 1.5f, 0.05f);
}

TEST_F(HudBannerTest, MissionBannersAskTheMenuScriptForIconAndText) {
    Vorn::SmartPtr<Vorn::Lua> menu = new Vorn::Lua();
    menu->OpenLibs(Vorn::Lua::kLibBase);
    menu->RunString("asked = {} function CheckMissionData(t) asked[#asked + 1] = t return 2.7, 0, 'orbs' end");
    Hud::RegisterLua(menu);
    missions->Generate();
    FeedMissionSlots();
    hud->ShowMissionAccomplished(2);
    hud->Update(0.05f);
    EXPECT_EQ(hud->GetMissionIcon(), 2);
    EXPECT_NE(hud->GetBannerText(), nullptr);
    menu->RunString("return asked[1]");
    EXPECT_EQ(lua_tonumber(menu->GetState(), -1), missions->GetSlotType(1));
    lua_settop(menu->GetState(), 0);

    // A failing script leaves the stack balanced and the banner without a text, with the first icon.
    menu->RunString("function CheckMissionData() error('no data') end");
    hud->ShowMissionAccomplished(3);
    RunUntilIdle();
    EXPECT_EQ(hud->GetBannerKind(), 5);
    EXPECT_EQ(hud->GetMissionIcon(), 0);
    EXPECT_EQ(hud->GetBannerText(), nullptr);
    EXPECT_EQ(lua_gettop(menu->GetState()), 0);
}

} // namespace

// A mission banner's tick is stamped on its icon's corner: it keeps left of the text (which starts 45 scale-1
// pixels in) and within the banner's 35 pixels of height, so no word of the text lies under it. The normal art
// set is drawn at scale 1.
TEST_F(HudBannerTest, TheMissionBannersTickLeavesItsTextClear) {
    Vorn::SmartPtr<Vorn::Surface> tick = Vorn::g_assetDict->Get<Vorn::Surface>("menu/gfx/complete.png@linear");
    ASSERT_TRUE(tick);
    EXPECT_LE(20 + tick->width, 45) << "the tick reaches under the text";
    EXPECT_LE(17 + tick->height, 35) << "the tick hangs below the banner";
}

// Every mission's banner text, as the shipped menu script words it, stays within the banner's 35 scale-1 pixels
// (it starts 4 in): at most two lines of the small font at the narrowest screens' scale.
TEST_F(HudBannerTest, EveryMissionsBannerTextFitsItsBanner) {
    Vorn::SmartPtr<Vorn::Lua> menu = new Vorn::Lua();
    menu->OpenLibs(Vorn::Lua::kLibBase);
    Mission::RegisterLua(missions.Get(), menu);
    menu->RunFile("menu/missions.lua");
    // Whatever slot the banner is for, the words of the type under test.
    menu->RunString("local words = CheckMissionData function CheckMissionData() return words(Shown) end");
    Hud::RegisterLua(menu);
    missions->Generate();
    FeedMissionSlots();
    for (int type = 0; type < MissionCatalogue::kTypeCount; ++type) {
        menu->RunString(("Shown = " + std::to_string(type)).c_str());
        hud->ShowMissionAccomplished(1);
        hud->Update(0.05f);
        const Vorn::ScreenText* text = hud->GetBannerText();
        ASSERT_NE(text, nullptr) << type;
        EXPECT_LE(4 + text->height, 35) << "mission type " << type << ": " << text->height << " pixels of text";
        RunUntilIdle();
    }
}
