// The Lua class "GameManager" through real scripts: the world without a player (before it spawns, after it
// died), the end-of-level summary and "ReportPoints", thresholds, shield durations, tutorials, argument errors.
#include "game/pickup/PickupManager.h"
#include "game/world/TimeController.h"
#include "game/shot/ShotManager.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/game/level/ShotResolutionSupport.h"

#include <climits>
#include <string>

using namespace KrellixAI;

namespace {

// Each override turns its call into one string in calls, so a single vector comparison checks
// which pages opened, in which order and with which arguments.
class RecordingMenu : public KrellixAI::GameplayMenu {
public:
    void StartTutorial(int page) override { calls.push_back("tutorial " + std::to_string(page)); }
    void StartStoryTutorial(const char* name) override { calls.push_back(std::string("story ") + name); }
    void StartSummary(int level, float seconds, int kills, int best, int score, bool died) override {
        // The seconds are cut to a whole number. Level 4, 10 seconds, 56 kills, best 3, score 1234
        // and no death give "summary 4 10 56 3 1234 won".
        calls.push_back("summary " + std::to_string(level) + " " + std::to_string(int(seconds)) + " " +
                        std::to_string(kills) + " " + std::to_string(best) + " " + std::to_string(score) +
                        (died ? " died" : " won"));
    }
    std::vector<std::string> calls;
};

} // namespace

class GameManagerLua : public ShotLevel {
protected:
    void SetUp() override {
        // The base class goes first, because each step after it works on the game it sets up.
        ShotLevel::SetUp();
        // The scripts call select and rawequal, which come from Lua's base library. Without it
        // they would stop at a call of a nil value.
        game->state.lua->OpenLibs(Vorn::Lua::kLibBase);
        game->RegisterGameManagerLua();
        game->state.menuInGame = &menu;
        // The smart pointer in the fixture owns the controller; the level's state is given the
        // plain pointer.
        timeController = new KrellixAI::TimeController();
        game->state.timeController = timeController.Get();
    }
    // Runs a chunk; the error text, or "" when it ran.
    std::string Run(const char* code) {
        lua_State* L = game->state.lua->state;
        int top = lua_gettop(L);
        std::string error;
        // A syntax error makes luaL_loadstring return nonzero, and the || then skips the call.
        // Either failure leaves its error value on the stack. The "?" stands for a value that is
        // no string, so that such an error does not pass for the empty text of a success.
        if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        // The message is already copied into error, so its Lua string may go. Restoring the old
        // top leaves the stack at the same height after success and failure, which the check for
        // an empty stack in the summary test relies on.
        lua_settop(L, top);
        return error;
    }
    void SetEntityGlobal(const char* name, Entity* entity) {
        // Push leaves the entity on top of the stack, and lua_setglobal takes it off again while
        // storing it under the name.
        Entity::Push(game->state.lua->state, entity);
        lua_setglobal(game->state.lua->state, name);
    }

    RecordingMenu menu;
    Vorn::SmartPtr<KrellixAI::TimeController> timeController;
};

// Every method a script may call while there is no player, before it spawns and after the script removed it:
// nothing reads a player, the player-only methods do nothing or answer nothing.
TEST_F(GameManagerLua, EveryMethodRunsWithoutAPlayer) {
    // One script serves both halves of the test. select('#', ...) counts the results, so no result
    // gives 0 where a single nil would give 1. The obstacle answer is turned into 1 or 0, and the
    // other results go into globals that the test can read from C++.
    const char* tick = R"(
        GameManager:FillSegmentTable()
        GameManager:CalculateShotAvoidance(40)
        GameManager:ProcessShots(8, 1, 2, 3, 4, 5, 6, 0.5)
        GameManager:MonstersEatPlayer(5)
        GameManager:CalculateAvoidanceAndRam(20, 100, 30, 50)
        GameManager:CalculateObstacles(30, 10)
        GameManager:ProcessExplosions()
        GameManager:NukeFromTheSky()
        lineX, lineY = GameManager:AvoidLineOfSight(monster, 0.5, 10)
        closestCount = select('#', GameManager:GetClosestEnemy())
        blocked = GameManager:CheckObstacleCollision(0, 0) and 1 or 0
    )";
    Entity* monster = Monster(100, 100);
    SetEntityGlobal("monster", monster);
    // The bullet starts ten units beside the monster and the recorded blast is centred on it, so
    // the shot and explosion calls have something to work on even without a player.
    Fire(KrellixAI::ShotType::Bullet, 90, 100);
    recordedExplosions.blasts = {{Vector<float>(100, 100), 30}};

    ASSERT_EQ(Run(tick), "");
    // With a player the same call sets the phase to 1, as the next test shows, so 0 means that the
    // nuke did not start.
    EXPECT_EQ(game->effects.nuke.phase, 0);
    EXPECT_EQ(Global("lineX"), 0);
    EXPECT_EQ(Global("lineY"), 0);
    EXPECT_EQ(Global("closestCount"), 0) << "no result at all, not nil or false";
    EXPECT_LT(monster->hitPoints, 100) << "the world goes on: the shot hit";

    // The player spawns, is hit, and the script removes it in the middle of a tick.
    Entity* player = Player(300, 300);
    SetEntityGlobal("player", player);
    // The fill happens while the player is still in the world and the removal follows in the same
    // chunk, so the second run of tick meets what a living player has left behind.
    ASSERT_EQ(Run("GameManager:FillSegmentTable() EntityManager:Remove(player)"), "");
    ASSERT_EQ(game->state.player, nullptr);
    ASSERT_EQ(Run(tick), "");
    EXPECT_EQ(game->effects.nuke.phase, 0);
    EXPECT_EQ(Global("closestCount"), 0) << "a monster but no player: no target";
    EXPECT_FALSE(entities->playerHeld);
}

TEST_F(GameManagerLua, ClosestEnemyIsCachedAndNukeFallsAtThePlayer) {
    Player(100, 100);
    EXPECT_EQ(Run("n = select('#', GameManager:GetClosestEnemy())"), "");
    EXPECT_EQ(Global("n"), 0) << "only the player: nothing";

    Entity* far = Monster(300, 100);
    EXPECT_EQ(Run("first = GameManager:GetClosestEnemy()"), "");
    // This monster is 20 units from the player and the first one 200. A fresh search would pick
    // the new one, so getting the old one back shows that the earlier choice is kept.
    Monster(120, 100);
    // rawequal compares without metamethods, so the test passes only if both calls hand the script
    // the very same Lua value.
    EXPECT_EQ(Run("same = rawequal(GameManager:GetClosestEnemy(), first) and 1 or 0"), "");
    EXPECT_EQ(Global("same"), 1);
    EXPECT_EQ(game->state.autoAimTarget.Get(), far);

    EXPECT_EQ(Run("GameManager:NukeFromTheSky()"), "");
    // The strike takes its position from the player at (100, 100) and begins in phase 1 with its
    // time at 100.
    EXPECT_EQ(game->effects.nuke.phase, 1);
    EXPECT_FLOAT_EQ(game->effects.nuke.time, 100);
    EXPECT_FLOAT_EQ(game->effects.nuke.position.x, 100);
}

TEST_F(GameManagerLua, SummaryReportsPointsOpensThePageAndFreezesTheWorld) {
    Vorn::g_registry->SetBool("/config/analyticslog", true);
    game->state.stats->score = 1234;
    game->state.stats->level = 4;
    game->state.stats->kills = 56;
    game->state.stats->bestMultiplier = 3;
    // Both vectors start with a component that is not zero, so the zeros checked after the summary
    // show that the input was cleared.
    game->state.input.move = Vector<float>(1, 0);
    game->state.input.aim = Vector<float>(0, 1);
    SystemTest::ConsoleCapture console;
    // The script defines the function that SummaryScreen calls back with the score and the death
    // flag. The second argument reaches the menu divided by 60: 600 becomes 10 seconds, and the 60
    // used further down becomes 1.
    ASSERT_EQ(Run("function ReportPoints(score, died) reported = score; diedFlag = died and 1 or 0 end\n"
                  "GameManager:SummaryScreen(false, 600)"),
              "");
    EXPECT_EQ(Global("reported"), 1234);
    EXPECT_EQ(Global("diedFlag"), 0);
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"summary 4 10 56 3 1234 won"}));
    EXPECT_TRUE(game->state.summaryPending);
    EXPECT_TRUE(game->state.paused);
    EXPECT_FALSE(game->state.playerDead);
    EXPECT_EQ(game->state.input.move.x, 0);
    EXPECT_EQ(game->state.input.aim.y, 0);
    bool survivalLogged = false;
    for (const std::string& line : console.Lines())
        survivalLogged |= line.find("Survival death") != std::string::npos;
    EXPECT_TRUE(survivalLogged) << "no story level (the key is missing): survival, also on a win";

    // A story level's death; a script without "ReportPoints" is no failure of the summary.
    Vorn::g_registry->SetInt("/internal/storylevel", 7);
    // Calling a nil global is an error in Lua. Run still returns the empty text, so the summary
    // handles that error itself and goes on to open its page.
    ASSERT_EQ(Run("ReportPoints = nil GameManager:SummaryScreen(true, 60)"), "");
    EXPECT_TRUE(game->state.playerDead);
    EXPECT_EQ(menu.calls.back(), "summary 4 1 56 3 1234 died");
    bool storyLogged = false;
    for (const std::string& line : console.Lines())
        storyLogged |= line.find("Story 7 death") != std::string::npos;
    EXPECT_TRUE(storyLogged);
    EXPECT_EQ(lua_gettop(game->state.lua->state), 0) << "the failed call's message is not left behind";
}

// The last monster's orbs lie beside the player when the won level's summary opens. The summary shows the figures of
// the level's end; the world runs on under it for its delay, pickups and all, so the orbs are still taken (the
// statistics behind the summary move on), and then it stands still.
TEST_F(GameManagerLua, TheSummaryShowsTheLevelsEndWhileTheWorldRunsOnUnderIt) {
    Player(0, 0);
    Vorn::SmartPtr<PickupManager> pickups = new PickupManager();
    pickups->SetLevel(game.Get());
    game->state.pickupManager = pickups.Get();
    // This raises the best multiplier to the 2 that the page must show. The three orbs taken later
    // bring the statistics to 5, while the recorded call keeps its 2.
    game->state.stats->IncreaseMultiplier();
    for (float x : {12.0f, 20.0f, 30.0f})
        pickups->AddPickup(x, 0, PickupManager::MagicOrb, 3.0f, nullptr);
    ASSERT_EQ(Run("GameManager:SummaryScreen(false, 600)"), "");
    // 150 steps of 1/60 second make 2.5 seconds, enough to outlast the delay and to let the player
    // collect all three orbs.
    for (int frame = 0; frame < 150; ++frame)
        game->Update(1.0f / 60.0f);
    EXPECT_LE(game->state.summaryDelay, 0) << "the delay ran out";
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"summary 1 10 0 2 0 won"}));
    EXPECT_EQ(pickups->GetPickups().Size(), 0u) << "taken under the summary";
    EXPECT_EQ(game->state.stats->bestMultiplier, 5);

    // This orb lies nearer to the player than any of the three that were taken, so it stays
    // because pickups no longer run and not because it is out of reach.
    pickups->AddPickup(5, 0, PickupManager::MagicOrb, 3.0f, nullptr);
    for (int frame = 0; frame < 30; ++frame)
        game->Update(1.0f / 60.0f);
    EXPECT_EQ(pickups->GetPickups().Size(), 1u) << "the world stands still after the delay";
    EXPECT_EQ(menu.calls.size(), 1u);
    // The state holds a plain pointer, and pickups is destroyed when this function ends, before
    // the fixture is torn down.
    game->state.pickupManager = nullptr;
}

TEST_F(GameManagerLua, ThresholdsKeepTheScriptsOrderBeforeTheSentinel) {
    // The thresholds are given in falling order and one has a fraction. They are neither sorted
    // nor rounded: 500 stays ahead of 300, and 300.9 is cut to 300. The leading 0 and the closing
    // 1000000000 are not from the script.
    ASSERT_EQ(Run("GameManager:NextPerkLevel(500) GameManager:NextPerkLevel(300.9) GameManager:SetPlayerHP(150)"),
              "");
    EXPECT_EQ(game->state.stats->GetThresholds(), (std::vector<int>{0, 500, 300, 1000000000}));
    EXPECT_FLOAT_EQ(game->state.stats->GetPlayerHP(), 150);
}

TEST_F(GameManagerLua, NumbersStoredAsReadBeforeAnArgumentError) {
    // The 9 marks slots that the failing call must not reach.
    for (float& duration : game->state.shieldDurations)
        duration = 9;
    // The third number is missing. The first two are stored before the error is raised, so the
    // call leaves a partial change and does not roll it back.
    EXPECT_NE(Run("GameManager:SetShieldTime(1, 2)"), "");
    EXPECT_EQ(game->state.shieldDurations[0], 1);
    EXPECT_EQ(game->state.shieldDurations[1], 2);
    EXPECT_EQ(game->state.shieldDurations[2], 9);
    EXPECT_EQ(game->state.shieldDurations[3], 9);

    // The numbers after the 8 go into the rocket explosion in order. The text 'x' stands in the
    // place of growthRate, so 11 and 12 are kept and that field stays 0.
    EXPECT_NE(Run("GameManager:ProcessShots(8, 11, 12, 'x')"), "");
    EXPECT_EQ(game->state.rocketExplosion.startRadius, 11);
    EXPECT_EQ(game->state.rocketExplosion.damage, 12);
    EXPECT_EQ(game->state.rocketExplosion.growthRate, 0);

    ASSERT_EQ(Run("GameManager:ProcessShots(8, 1, 2, 3, 4, 5, 6, 0.25)"), "");
    EXPECT_EQ(game->state.rocketExplosion.push, 6);
    EXPECT_EQ(game->state.rollingHitFactor, 0.25f);

    EXPECT_NE(Run("GameManager:AvoidLineOfSight(42, 0.5, 1)"), "") << "not an Entity";
    EXPECT_NE(Run("GameManager:StartStoryTutorial()"), "");
    EXPECT_NE(Run("GameManager:CheckObstacleCollision(1)"), "");
    // The story tutorial call without a name failed before it reached the menu.
    EXPECT_TRUE(menu.calls.empty());
}

TEST_F(GameManagerLua, TutorialFiveOnceAndStoryTutorialsEveryTime) {
    ASSERT_EQ(Run("GameManager:Tutorial5() GameManager:Tutorial5()"), "");
    EXPECT_TRUE(game->state.paused);
    bool stored = false;
    // Both parts are needed: the key must exist, and its value must be true. The second Tutorial5
    // call opens no further page.
    EXPECT_TRUE(Vorn::g_registry->TryGetBool("/krellix/tutorial/5", &stored) && stored);
    // Clearing the pause left by tutorial five lets the next check show that a story tutorial
    // pauses the level by itself.
    game->state.paused = false;
    ASSERT_EQ(Run("GameManager:StartStoryTutorial('intro') GameManager:StartStoryTutorial('intro')"), "");
    EXPECT_TRUE(game->state.paused);
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"tutorial 5", "story intro", "story intro"}));
}

TEST_F(GameManagerLua, ThresholdsFromNumbersBeyondTheIntRangeStopAtItsEnds) {
    // In Lua -1/0 is minus infinity and 0/0 is not a number. A plain cast of these to int is
    // undefined in C++, so the conversion has to settle them first: too large gives INT_MAX, too
    // small INT_MIN, and not a number 0.
    ASSERT_EQ(Run("GameManager:NextPerkLevel(1e300) GameManager:NextPerkLevel(-1/0) GameManager:NextPerkLevel(0/0)"),
              "");
    EXPECT_EQ(game->state.stats->GetThresholds(), (std::vector<int>{0, INT_MAX, INT_MIN, 0, 1000000000}));
}
