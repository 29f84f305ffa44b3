// The game-centre manager: scores per map, leaderboards, achievements with the banner and their registry keys,
// the preferred service, and the re-submission after a sign-in.

#include "game/progression/Achievements.h"
#include "game/progression/GameCenterManager.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/game/progression/RecordingGameCenter.h"

#include <gtest/gtest.h>

#include <utility>

using namespace KrellixAI;

namespace {

using KrellixAI::GameCenterManager;

// Runs the manager, a process-wide singleton, with its own local backend as the primary and a
// recording backend as the second, then checks what reaches the recorder's log, the registry, the
// local cache and the banner. Calls come in through Lua or directly. The log, banner and script
// state are made around the manager for each test, and the manager is destroyed afterwards so that
// no backend or cached score carries over to the next one.
class GameCenterManagerTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        banner = new KrellixAI::Achievements();
        manager = GameCenterManager::GetInstance();
        manager->SetBanner(banner.Get());
        manager->SetShell(&shell);
        // The recorder writes to the fixture's log through a pointer, and its name starts each
        // entry, which tells the two backends apart where a test replaces the primary too.
        manager->SetSecond(new ProgressionTest::RecordingGameCenter(&log, "second"));
        lua = NewScriptState();
        GameCenterManager::RegisterLua(manager, lua.Get());
    }
    void TearDown() override {
        // The script state was registered with the manager's address, so it goes first. The
        // manager goes next, ahead of the banner it was handed.
        lua = nullptr;
        GameCenterManager::Destroy();
        banner = nullptr;
        Fixture::TearDown();
    }
    // Returns the entries and leaves the log empty, so each check sees just the calls made since
    // the last one.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    Vorn::SmartPtr<KrellixAI::Achievements> banner;
    // Not owned here: Destroy ends its life, and a test that restarts the manager has to fetch the
    // pointer again.
    GameCenterManager* manager = nullptr;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

// The local backend answers with a fixed user name even while signed out. The cache tests below
// look their entries up under that name.
TEST_F(GameCenterManagerTest, TheManagerIsMadeOnceWithTheLocalBackendUnsignedIn) {
    EXPECT_EQ(GameCenterManager::GetInstance(), manager);
    ASSERT_NE(manager->GetPrimary(), nullptr);
    EXPECT_FALSE(manager->GetPrimary()->IsAuthenticated());
    Vorn::NarrowString user;
    EXPECT_TRUE(manager->GetPrimary()->GetUserName(user));
    EXPECT_EQ(user, "Win32GameCenterUser");
}

// Product key and secret are read from the registry when Initialize runs, so they have to be
// stored before the call. They arrive as settings 2 and 3.
TEST_F(GameCenterManagerTest, InitializeHandsBothBackendsTheSettingsWithTheCredentialsFromTheConfiguration) {
    Vorn::g_registry->SetString(GameCenterManager::kProductKeyPath, "key22");
    Vorn::g_registry->SetString(GameCenterManager::kProductSecretPath, "secret41");
    EXPECT_TRUE(manager->Initialize());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second Initialize 0=Zentarok 1= 2=key22 3=secret41"}));
}

// One category maps to a different board id for each backend: SC_MARS is 1176027 for the second
// and com.quendrix.ztk.survival.mars in the local cache. The score goes to both although nobody is
// signed in.
TEST_F(GameCenterManagerTest, ScoresGoToTheCategorysBoardsAndOtherCategoriesSubmitNothing) {
    Run(lua.Get(), "GameCenterManager:SubmitScore(ScoreCategory.SC_MARS, 1234)");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second score 1176027 1234"}));
    // 7 and -1 lie on either side of the known categories, so both ends of the range check are
    // covered.
    Run(lua.Get(), "GameCenterManager:SubmitScore(7, 1234) GameCenterManager:SubmitScore(-1, 5)");
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(manager->GetLocalCache().HasScore("Win32GameCenterUser", {"com.quendrix.ztk.survival.mars", 1234}));
}

// The recorder takes the primary's place here because the leaderboard call is checked on that
// backend, with no second one present.
TEST_F(GameCenterManagerTest, LeaderboardsOpenByCategoryAndTheDefaultBoardOtherwise) {
    manager->SetSecond(nullptr);
    manager->SetPrimary(new ProgressionTest::RecordingGameCenter(&log, "primary"));
    Run(lua.Get(), "GameCenterManager:ShowLeaderboard(nil) GameCenterManager:ShowLeaderboard(9) "
                   "GameCenterManager:ShowLeaderboard(ScoreCategory.SC_ICE)");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"primary leaderboard ''", "primary leaderboard ''",
                                                   "primary leaderboard 'com.quendrix.ztk.survival.ice'"}));
    // An explicit nil opens the default board, but leaving the argument out altogether is a Lua
    // error.
    EXPECT_NE(RunFailing(lua.Get(), "GameCenterManager:ShowLeaderboard()").find("number expected"), std::string::npos);
}

// The last Lua argument is the percentage and counts as 100 when left out. Progress of 50 goes to
// the service but leaves no registry key and no banner; completion does all three.
TEST_F(GameCenterManagerTest, ACompletedAchievementIsStoredAndShownOnceAndPartialProgressNeither) {
    const char* key = "/krellix/achievements/com.quendrix.ztk.first";
    Run(lua.Get(), "GameCenterManager:Achievement('com.quendrix.ztk.first', 'First blood', 2, 0, 50)");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second achievement com.quendrix.ztk.first 50"}));
    bool unlocked = false;
    // TryGetBool returning false means the key is absent, which is stricter than finding it stored
    // as false.
    EXPECT_FALSE(Vorn::g_registry->TryGetBool(key, &unlocked));
    EXPECT_EQ(banner->GetState(), KrellixAI::Achievements::Hidden);

    Run(lua.Get(), "GameCenterManager:Achievement('com.quendrix.ztk.first', 'First blood', 2, 0)");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"second achievement com.quendrix.ztk.first 100"}));
    EXPECT_TRUE(Vorn::g_registry->TryGetBool(key, &unlocked) && unlocked);
    EXPECT_EQ(banner->GetState(), KrellixAI::Achievements::SlidingIn);
    EXPECT_EQ(banner->GetTitle(), "First blood");
    EXPECT_EQ(banner->GetIcon(), 2);

    // 300 frames of 1/60 s make 5 s, more than the 3.5 s that sliding in, holding and sliding out
    // take. The banner must be hidden first, or the repeated report below could not be told from
    // the first showing.
    for (int frame = 0; frame < 300; ++frame)
        banner->Update(1.0f / 60.0f);
    ASSERT_EQ(banner->GetState(), KrellixAI::Achievements::Hidden);
    Run(lua.Get(), "GameCenterManager:Achievement('com.quendrix.ztk.first', 'First blood', 2, 0)");
    EXPECT_EQ(banner->GetState(), KrellixAI::Achievements::Hidden);
    // Nothing is saved here: the key goes with the next game save.
    EXPECT_EQ(shell.saves, 0);
}

// The banner is the one handed in: one made later (the one Achievements::GetInstance answers) stays hidden, and a
// manager with no banner still stores the achievement.
TEST_F(GameCenterManagerTest, ACompletionShowsOnTheBannerItWasHandedOnly) {
    Vorn::SmartPtr<KrellixAI::Achievements> newest = new KrellixAI::Achievements();
    ASSERT_EQ(KrellixAI::Achievements::GetInstance(), newest.Get());
    manager->ReportAchievement("com.quendrix.ztk.first", "First blood", 1, 100.0f);
    EXPECT_EQ(banner->GetState(), KrellixAI::Achievements::SlidingIn);
    EXPECT_EQ(newest->GetState(), KrellixAI::Achievements::Hidden);

    manager->SetBanner(nullptr);
    manager->ReportAchievement("com.quendrix.ztk.second", "Second wind", 1, 100.0f);
    bool unlocked = false;
    EXPECT_TRUE(Vorn::g_registry->TryGetBool("/krellix/achievements/com.quendrix.ztk.second", &unlocked) && unlocked);
    // The old title shows that the manager let go of the first banner; the second completion would
    // have changed it to Second wind.
    EXPECT_EQ(banner->GetTitle(), "First blood");
    EXPECT_EQ(newest->GetState(), KrellixAI::Achievements::Hidden);
}

// The calls pass a string as the icon, leave out the fourth argument and pass nil as the id. Each
// must raise a Lua error before a backend is called.
TEST_F(GameCenterManagerTest, AchievementArgumentsAreCheckedBeforeAnythingHappens) {
    for (const char* call : {"GameCenterManager:Achievement('a', 'A', 'x', 0)",
                             "GameCenterManager:Achievement('a', 'A', 1)",
                             "GameCenterManager:Achievement(nil, 'A', 1, 0)"}) {
        EXPECT_FALSE(RunFailing(lua.Get(), call).empty()) << call;
    }
    EXPECT_TRUE(TakeLog().empty());
    // A percent that is not a finite number unlocks nothing and reaches no service.
    manager->GetPrimary()->SetAuthenticated(true);
    // Signing in can itself submit stored achievements, so the log is emptied to leave just the
    // calls from the loop.
    TakeLog();
    // Lua does not raise an error for these divisions: they give not-a-number, plus infinity and
    // minus infinity.
    for (const char* percent : {"0/0", "1/0", "-1/0"}) {
        Run(lua.Get(), std::string("GameCenterManager:Achievement('nan', 'N', 1, 0, ") + percent + ")");
        EXPECT_TRUE(TakeLog().empty()) << percent;
    }
    bool unlocked = false;
    EXPECT_FALSE(Vorn::g_registry->TryGetBool("/krellix/achievements/nan", &unlocked));
}

// With nothing stored the answer is 0. Choosing a service saves at once, unlike an unlocked
// achievement, which waits for the next game save.
TEST_F(GameCenterManagerTest, ThePreferredServiceIsStoredAndSaved) {
    EXPECT_EQ(Eval(lua.Get(), "GameCenterManager:GetDefaultGameCenter()"), "0");
    Run(lua.Get(), "GameCenterManager:SetDefaultGameCenter(GameCenterType.OpenFeint)");
    EXPECT_EQ(shell.saves, 1);
    EXPECT_EQ(Eval(lua.Get(), "GameCenterManager:GetDefaultGameCenter()"), "2");
    EXPECT_EQ(Eval(lua.Get(), "GameCenterType.GameKit"), "1");
}

// Stored keys are translated to the second backend's ids: 2_5_mastery becomes 1682032 and rank_3
// becomes 1682482, mastery ahead of rank. The rank_4 key exists but holds false, so it is skipped.
TEST_F(GameCenterManagerTest, ASignInResubmitsTheStoredMasteryAndRankAchievementsInOrder) {
    Vorn::g_registry->SetBool("/krellix/achievements/com.quendrix.ztk.2_5_mastery", true);
    Vorn::g_registry->SetBool("/krellix/achievements/com.quendrix.ztk.rank_3", true);
    Vorn::g_registry->SetBool("/krellix/achievements/com.quendrix.ztk.rank_4", false);
    manager->SubmitAchievements();
    EXPECT_TRUE(TakeLog().empty());   // not signed in
    // Changing the sign-in state is enough to trigger the submission; the test makes no further
    // call to SubmitAchievements. Signing out submits nothing.
    manager->GetPrimary()->SetAuthenticated(true);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"second achievement 1682032 100", "second achievement 1682482 100"}));
    manager->GetPrimary()->SetAuthenticated(false);
    EXPECT_TRUE(TakeLog().empty());
}

// The ids can't be computed from the numbers: (4, 11) has a lower id than (4, 10), and rank 20 is
// 20 above rank 19 while rank 3 is 10 above rank 2. Numbers outside the tables give null.
TEST_F(GameCenterManagerTest, TheServiceIdTablesMatchTheirAchievements) {
    EXPECT_STREQ(GameCenterManager::MasteryServiceId(1, 1), "1681692");
    EXPECT_STREQ(GameCenterManager::MasteryServiceId(4, 20), "1710792");
    EXPECT_STREQ(GameCenterManager::MasteryServiceId(4, 10), "1710702");
    EXPECT_STREQ(GameCenterManager::MasteryServiceId(4, 11), "1710692");
    EXPECT_STREQ(GameCenterManager::RankServiceId(2), "1682472");
    EXPECT_STREQ(GameCenterManager::RankServiceId(19), "1682632");
    EXPECT_STREQ(GameCenterManager::RankServiceId(20), "1682652");
    EXPECT_EQ(GameCenterManager::RankServiceId(21), nullptr);
    EXPECT_EQ(GameCenterManager::MasteryServiceId(5, 1), nullptr);
}

// The later, lower score of 500 must not displace 700, and the 701 check shows that the cache does
// not claim more than was submitted.
TEST_F(GameCenterManagerTest, TheSubmittedScoresAndAchievementsSurviveARestartThroughTheLocalCache) {
    manager->SetSecond(nullptr);
    manager->Initialize();
    manager->SubmitCategoryScore(KrellixAI::GameCenterManager::SC_MOON, 700);
    manager->SubmitCategoryScore(KrellixAI::GameCenterManager::SC_MOON, 500);
    manager->ReportAchievement("com.quendrix.ztk.rank_2", "Rank 2", 0, 100.0f);
    GameCenterManager::Destroy();
    manager = GameCenterManager::GetInstance();
    // A new manager starts with an empty cache, and Initialize is what reads the stored one back.
    // The script state still belongs to the destroyed manager, so this test calls the new one
    // directly.
    EXPECT_TRUE(manager->GetLocalCache().IsEmpty());
    manager->Initialize();
    const auto& cache = manager->GetLocalCache();
    EXPECT_TRUE(cache.HasScore("Win32GameCenterUser", {"com.quendrix.ztk.survival.moon", 700}));
    EXPECT_FALSE(cache.HasScore("Win32GameCenterUser", {"com.quendrix.ztk.survival.moon", 701}));
    EXPECT_TRUE(cache.HasAchievement("Win32GameCenterUser", {"com.quendrix.ztk.rank_2", 100.0f}));
}

// The loop runs from -2 to 5 to cross both ends of the table; a kind without a reward has a null
// name.
TEST_F(GameCenterManagerTest, TheRewardsHookTakesOnlyTheThreeMapsWithRewards) {
    // The hook does nothing on this platform; what matters is that no kind reaches past the table.
    Run(lua.Get(), "for kind = -2, 5 do GameCenterManager:SubmitScoreKiip(kind, 10) end");
    EXPECT_STREQ(GameCenterManager::RewardsName(2), "ufo");
    EXPECT_STREQ(GameCenterManager::RewardsName(3), "ice");
    EXPECT_EQ(GameCenterManager::RewardsName(4), nullptr);
}

} // namespace
