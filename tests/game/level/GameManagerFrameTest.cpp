// The frame of play: the order of its steps, the fixed 1/60 s step at several frame times, what pausing, the
// summary and a stopped clock leave running, the idle pause, tutorials, mission clocks, the weapon boost's end,
// rage and the HUD feed, and the world and overlay drawing order.
#include "engine/base/Console.h"
#include "engine/graphics/surface/Surface.h"
#include "game/level/HudFeeding.h"
#include "game/world/Map.h"
#include "game/world/TimeController.h"
#include "game/entity/EffectRage.h"
#include "game/trigger/TriggerManager.h"
#include "tests/game/level/FrameTestSupport.h"

#include <climits>
#include <cmath>

using namespace KrellixAI;

using namespace FrameTests;

namespace {

constexpr float kTick = 1.0f / 60.0f;

} // namespace

class GameManagerFrame : public FrameLevel {
protected:
    void SetUp() override {
        FrameLevel::SetUp();
        Script("function Tick() Record('Tick') end");
    }
};

TEST_F(GameManagerFrame, StepsRunInTheFrameOrder) {
    Script(R"(
        function GetProgress() Record('GetProgress') return 0.5 end
        function WeaponBoost(on) Record('WeaponBoost') end
        function CheckRage() Record('CheckRage') return false end
        function Zone() Record('Zone') return true end
    )");
    Vorn::SmartPtr<TriggerManager> triggers = new TriggerManager(game->lua);
    triggers->AddCircle("Zone", 0, 0, 50);
    game->triggerManager = triggers.Get();
    Player(0, 0);
    game->survival = false;
    game->weaponBoostTimer = 0.01f;

    game->Update(0.04f);   // two steps and a remainder
    const std::vector<std::string> expected = {"touch",      "menu",      "GetProgress", "hud",  "Tick",
                                               "Tick",       "WeaponBoost", "pickups",   "explosions",
                                               "particles",  "Zone",      "CheckRage"};
    EXPECT_EQ(g_log, expected);
    game->triggerManager = nullptr;
}

TEST_F(GameManagerFrame, FixedStepRunsOncePerSixtiethAndCarriesTheRest) {
    struct Case {
        float dt;
        int frames;
        int ticks;
        float remainder;
    };
    const Case cases[] = {
        {0.001f, 16, 0, 0.016f},                 // not yet a whole step
        {0.001f, 17, 1, 0.017f - kTick},         // the first step
        {kTick, 1, 0, kTick},                    // exactly one step from empty waits
        {kTick, 2, 1, kTick},                    // and runs with the next frame
        {kTick, 60, 59, kTick},
        {0.1f, 1, 5, kTick},                     // the sixth step's time stays for the next frame
        {0.1f, 2, 11, kTick},
    };
    for (const Case& c : cases) {
        g_log.clear();
        game->tickAccumulator = 0;
        for (int frame = 0; frame < c.frames; ++frame)
            game->Update(c.dt);
        EXPECT_EQ(Count("Tick"), c.ticks) << c.dt << " x " << c.frames;
        EXPECT_NEAR(game->tickAccumulator, c.remainder, 2e-6f) << c.dt << " x " << c.frames;
    }
}

TEST_F(GameManagerFrame, PausedWorldStandsStillExceptUnderTheSummary) {
    struct Case {
        const char* name;
        bool summary;
        float delay;
        bool died;
        bool runs;
    };
    const Case cases[] = {
        {"paused", false, 2.0f, false, false},
        {"won, summary delay running", true, 2.0f, false, true},
        {"won, delay over", true, 0.0f, false, false},
        {"died, delay over", true, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        g_log.clear();
        game->paused = true;
        game->summaryPending = c.summary;
        game->summaryDelay = c.delay;
        game->playerDead = c.died;
        game->gameTime = 0;
        game->effects.deathFlash.sinceDeath = 0;
        game->tickAccumulator = 0;
        game->Update(0.05f);
        EXPECT_EQ(Count("Tick") > 0, c.runs) << c.name;
        EXPECT_EQ(game->gameTime > 0, c.runs) << c.name;
        EXPECT_EQ(Count("touch(paused)"), 1) << c.name << ": the input side runs paused";
        EXPECT_EQ(Count("hud"), 1) << c.name;
        EXPECT_EQ(game->effects.deathFlash.sinceDeath > 0, c.died) << c.name;
    }
    EXPECT_NEAR(game->summaryDelay, -0.05f, 1e-6f) << "the summary's delay counts down while the world runs";
}

TEST_F(GameManagerFrame, StoppedClockRunsNoStepButTheInputSide) {
    Vorn::SmartPtr<KrellixAI::TimeController> clock = new KrellixAI::TimeController();
    clock->Start(0.01f);   // eases to 0 within the first frame
    game->timeController = clock.Get();
    game->missions.survival4 = true;
    game->gameTime = 239.9f;
    for (int frame = 0; frame < 5; ++frame)
        game->Update(0.05f);
    EXPECT_EQ(clock->scale, 0.0f);
    EXPECT_EQ(Count("Tick"), 0);
    EXPECT_FLOAT_EQ(game->gameTime, 239.9f);
    EXPECT_TRUE(game->missions.survival4) << "no mission clock advances";
    EXPECT_EQ(Count("touch"), 5);
    EXPECT_EQ(Count("menu"), 5);
    EXPECT_EQ(Count("hud"), 5);
    game->timeController = nullptr;
}

TEST_F(GameManagerFrame, IdleTouchPadsPauseBeforeTheMenuUpdates) {
    recorder->idleLeft = 0;
    game->Update(0.05f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"touch", "pause"}));
    EXPECT_TRUE(game->paused);

    g_log.clear();
    game->Update(0.05f);   // paused: the pads only keep their countdown up
    EXPECT_EQ(g_log.front(), "touch(paused)");
    EXPECT_EQ(Count("pause"), 0);
}

TEST_F(GameManagerFrame, MissionClocksAndTheSeventhTutorialFollowGameTime) {
    struct Case {
        float before;
        bool GameManager::Missions::*flag;
        bool done;
    };
    const Case cases[] = {
        {239.5f, &GameManager::Missions::survival4, true},   // 240 s reached exactly
        {239.0f, &GameManager::Missions::survival4, false},
        {419.5f, &GameManager::Missions::survival7, true},
        {599.5f, &GameManager::Missions::survival10, true},
        {599.0f, &GameManager::Missions::survival10, false},
    };
    for (const Case& c : cases) {
        game->missions.*c.flag = true;
        game->gameTime = c.before;
        game->Update(0.5f);
        EXPECT_EQ(!(game->missions.*c.flag), c.done) << c.before;
        game->missions.*c.flag = false;
    }

    game->guide.shown[6] = false;
    game->gameTime = 9.5f;
    game->Update(0.5f);   // 10 s: not beyond
    EXPECT_EQ(Count("tutorial 7"), 0);
    game->Update(0.01f);
    EXPECT_EQ(Count("tutorial 7"), 1);
    EXPECT_TRUE(game->guide.shown[6]);
    EXPECT_TRUE(game->paused);
    bool stored = false;
    EXPECT_TRUE(Vorn::g_registry->TryGetBool("/krellix/tutorial/7", &stored));
    EXPECT_TRUE(stored);
}

TEST_F(GameManagerFrame, FirstTutorialsPauseAndHoldBackTheSixth) {
    for (bool& shown : game->guide.shown)
        shown = false;
    game->stats->pendingPerkPicks = 1;
    Entity* player = Player(0, 0);
    player->hitPoints = 10;
    game->stats->SetPlayerHP(100);
    game->Update(0.01f);
    // Pages 1 and 4 pause; page 8 is not held back by that pause, page 6 is.
    EXPECT_EQ(Count("tutorial 1"), 1);
    EXPECT_EQ(Count("tutorial 4"), 1);
    EXPECT_EQ(Count("tutorial 8"), 1);
    EXPECT_EQ(Count("tutorial 6"), 0);
    EXPECT_EQ(Count("Tick"), 0) << "paused by the first page";

    game->guide.shown[1] = game->guide.shown[2] = game->guide.shown[4] = true;
    game->paused = false;
    g_log.clear();
    game->Update(0.01f);
    EXPECT_EQ(Count("tutorial 6"), 1);
    EXPECT_TRUE(game->guide.hintPending) << "the hint waits for the game to run again";
    game->paused = false;
    game->Update(0.01f);
    EXPECT_FALSE(game->guide.hintPending);
    EXPECT_EQ(game->hudFeed.centreHintTimer, 1.0f);
}

// The low-health page comes below half of the maximum hit points, and only while the player lives: at 0 the
// death's summary is what comes, not a tip over the dead soldier.
TEST_F(GameManagerFrame, TheLowHealthPageIsForALivingPlayer) {
    struct Case {
        float hitPoints;
        bool page;
    } cases[] = {{49, true}, {1, true}, {50, false}, {0, false}, {-5, false}};
    game->stats->SetPlayerHP(100);
    Entity* player = Player(0, 0);
    for (const Case& c : cases) {
        for (bool& shown : game->guide.shown)
            shown = true;
        game->guide.shown[7] = false;
        game->paused = false;
        g_log.clear();
        player->hitPoints = c.hitPoints;
        game->Update(0.01f);
        EXPECT_EQ(Count("tutorial 8"), c.page ? 1 : 0) << c.hitPoints;
        EXPECT_EQ(game->guide.shown[7], c.page) << c.hitPoints;
    }
}

// The hooks of pickups, kills and the script show their page once, each over whatever page is open (the script
// chooses when to ask for its own); a page number outside 1 to 8 shows nothing.
TEST_F(GameManagerFrame, TutorialHooksShowTheirPageOnce) {
    game->guide.shown[1] = game->guide.shown[2] = game->guide.shown[4] = false;
    for (int round = 0; round < 2; ++round) {
        game->ShowTutorial2();
        game->ShowTutorial3();
        game->ShowTutorial5();
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"tutorial 2", "tutorial 3", "tutorial 5"}));
    EXPECT_TRUE(game->paused);
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/tutorial/5"));

    game->paused = false;
    g_log.clear();
    for (int page : {0, -1, 9, 100}) {
        game->guide.ShowPageOnce(page);
        game->guide.ShowPage(page);
    }
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(game->paused);
}

TEST_F(GameManagerFrame, WeaponBoostEndsOnceWhenItsTimeCrossesZero) {
    Script("boostCalls = 0 function WeaponBoost(on) Record(tostring(on)) end");
    game->weaponBoostTimer = 0.05f;
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 0);
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 1);
    EXPECT_LE(game->weaponBoostTimer, 0.0f) << "left at its non-positive value";
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 1);
}

TEST_F(GameManagerFrame, RageFollowsTheScriptAndAFailedCallLeavesItOff) {
    Entity* player = Player(0, 0);
    Vorn::SmartPtr<KrellixAI::EffectRage> rage = new KrellixAI::EffectRage(player, nullptr, nullptr, 1.0f);
    player->AddEffect(rage.Get());
    game->rageEffect = rage.Get();
    struct Case {
        const char* script;
        bool on;
    };
    const Case cases[] = {
        {"function CheckRage() return true end", true},
        {"CheckRage = nil", false},
        {"function CheckRage() return 1 end", true},
        {"function CheckRage() error('broken') end", false},
        {"function CheckRage() return nil end", false},
    };
    for (const Case& c : cases) {
        Script(c.script);
        game->Update(0.01f);
        EXPECT_EQ(rage->IsActive(), c.on) << c.script;
        EXPECT_EQ(lua_gettop(game->lua->GetState()), 0) << c.script;
    }

    Script("function CheckRage() return true end");
    game->player = nullptr;   // no player: rage is not switched
    rage->SetActive(false);
    game->Update(0.01f);
    EXPECT_FALSE(rage->IsActive());
}

TEST_F(GameManagerFrame, HudFeedReadsProgressHealthAndHandlesNoPlayer) {
    game->survival = false;
    struct Case {
        const char* script;
        bool shown;
        float progress;
    };
    const Case cases[] = {
        {"function GetProgress() return 0.25 end", true, 0.25f},
        {"function GetProgress() return 1.5 end", true, 1.0f},      // capped at 1
        {"function GetProgress() return -0.5 end", true, -0.5f},    // no lower cap
        {"function GetProgress() error('broken') end", true, -0.5f},   // a failure is not a number: kept
        {"GetProgress = nil", true, -0.5f},
    };
    for (const Case& c : cases) {
        Script(c.script);
        game->UpdateHud(0.01f);
        EXPECT_EQ(game->hudFeed.progressShown, c.shown) << c.script;
        EXPECT_FLOAT_EQ(game->hudFeed.progress, c.progress) << c.script;
        EXPECT_EQ(lua_gettop(game->lua->GetState()), 0) << c.script;
    }

    game->stats->SetPlayerHP(200);
    Entity* player = Player(0, 0);
    player->hitPoints = 50;
    game->UpdateHud(0.01f);
    EXPECT_FLOAT_EQ(game->hudFeed.healthRatio, 0.25f);
    game->player = nullptr;
    game->UpdateHud(0.01f);
    EXPECT_EQ(game->hudFeed.healthRatio, 0.0f);
    game->stats->SetPlayerHP(0);
    game->player = player;
    game->UpdateHud(0.01f);
    EXPECT_EQ(game->hudFeed.healthRatio, 0.0f) << "no maximum: no ratio, no division by zero";

    game->stats->level = 3;
    game->UpdateHud(0.01f);
    EXPECT_TRUE(game->hudFeed.levelChanged);
    game->UpdateHud(0.01f);
    EXPECT_FALSE(game->hudFeed.levelChanged);
}

// Beside the figures, the frame's feed says what the HUD's update acts on: the pause (the cash banner stays up),
// a falling nuke (its animation plays) and the mission each slot holds (a banner names its slot's).
TEST_F(GameManagerFrame, HudFeedTellsThePauseTheFallingNukeAndTheMissionSlots) {
    Vorn::SmartPtr<Mission> missions = new Mission();
    missions->Load();
    Services services;
    services.missions = missions.Get();
    game->services = &services;
    game->paused = true;
    game->effects.nuke.phase = Nuke::kFalling;
    game->UpdateHud(0.01f);
    EXPECT_TRUE(game->hudFeed.paused);
    EXPECT_TRUE(game->hudFeed.nukeFalling);
    for (int slot = 0; slot < Mission::kSlots; ++slot)
        EXPECT_EQ(game->hudFeed.missionTypes[slot], missions->GetSlotType(slot)) << slot;
    game->paused = false;
    game->effects.nuke.phase = Nuke::kFlash;
    game->UpdateHud(0.01f);
    EXPECT_FALSE(game->hudFeed.paused);
    EXPECT_FALSE(game->hudFeed.nukeFalling);
    game->services = &Services::None();
}

// What the HUD's drawing reads of the world is filled as it draws: the map's camera, every pickup in its manager's
// order (the HUD leaves out the orbs), every entity but the player while there is a player, and the nuke's picture.
TEST_F(GameManagerFrame, TheHudsViewIsFilledFromTheWorldAsItDraws) {
    Vorn::SmartPtr<Map> map = new Map(game->lua);
    map->camera[0] = 120;
    map->camera[1] = 45;
    game->map = map.Get();
    pickups.AddPickup(10, 20, 4, 5.0f, nullptr);
    pickups.AddPickup(30, 40, 14, 5.0f, nullptr);
    Player(0, 0);
    Monster(100, 50);
    Monster(-20, 7);
    game->nukeReady = true;
    const HudFeed& feed = game->hudFeed;
    for (int pass = 0; pass < 2; ++pass) {   // filled anew each time, never added to
        HudFeeding::FillView(*game, false);
        EXPECT_TRUE(feed.hasMap);
        EXPECT_EQ(feed.camera[0], 120);
        EXPECT_EQ(feed.camera[1], 45);
        ASSERT_EQ(feed.pickups.size(), 2u);
        EXPECT_EQ(feed.pickups[0].position, Vector<float>(10, 20));
        EXPECT_EQ(feed.pickups[0].type, 4);
        EXPECT_EQ(feed.pickups[1].type, 14);
        EXPECT_EQ(feed.enemies, (std::vector<Vector<float>>{Vector<float>(100, 50), Vector<float>(-20, 7)}));
        EXPECT_EQ(feed.nuke, HudFeed::Nuke::Ready) << "ready, whatever else";
    }

    game->nukeReady = false;
    game->player = nullptr;
    game->map = nullptr;
    HudFeeding::FillView(*game, true);
    EXPECT_TRUE(feed.enemies.empty()) << "no player: no enemy to point to";
    EXPECT_EQ(feed.nuke, HudFeed::Nuke::Falling);
    EXPECT_FALSE(feed.hasMap);
    EXPECT_EQ(feed.camera[0], 0);
    HudFeeding::FillView(*game, false);
    EXPECT_EQ(feed.nuke, HudFeed::Nuke::None);
}

TEST_F(GameManagerFrame, WithoutAPlayerTheFrameSkipsEverythingOfThePlayer) {
    Script(R"(
        function CheckRage() return true end
        function Zone() Record('Zone') return true end
    )");
    Vorn::SmartPtr<TriggerManager> triggers = new TriggerManager(game->lua);
    triggers->AddCircle("Zone", 0, 0, 50);
    game->triggerManager = triggers.Get();
    game->guide.shown[7] = false;
    game->effects.trailStep = -1;   // any step would drop a glop spot for a slowed player
    for (int frame = 0; frame < 3; ++frame)
        game->Update(0.05f);
    EXPECT_EQ(Count("Zone"), 0);
    EXPECT_EQ(Count("tutorial 8"), 0);
    EXPECT_TRUE(game->decals.GetFading().Empty());
    EXPECT_EQ(game->hudFeed.healthRatio, 0.0f);
    game->triggerManager = nullptr;
}

TEST_F(GameManagerFrame, WorldAndOverlayDrawInOrder) {
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    game->Render(target.Get());
    game->RenderOverlay(target.Get());
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw pickups", "draw explosions", "draw particles", "draw touch",
                                               "draw hud"}));
    g_log.clear();
    game->paused = true;
    game->RenderOverlay(target.Get());
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw touch", "draw hud", "draw menu"}));
}

TEST_F(GameManagerFrame, NukeShadowFadesInAndTheWhiteCorpseFollowsTheFlash) {
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    game->effectPictures[EffectPicture::NukeShadow] = Picture(0);
    game->effects.nuke.phase = 1;
    struct Case {
        float time;
        uint8_t alpha;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 85}, Case{2.9f, 246}, Case{3.5f, 255}}) {
        game->effects.nuke.time = c.time;
        game->Render(target.Get());
        EXPECT_EQ(game->effectPictures[EffectPicture::NukeShadow]->alpha, c.alpha) << c.time;
    }

    game->effects.nuke.phase = 0;
    game->effectPictures[EffectPicture::WhiteCorpse] = Picture(1);
    game->effects.deathFlash.flashing = true;
    game->Update(0.5f);
    EXPECT_EQ(game->effectPictures[EffectPicture::WhiteCorpse]->alpha, 255);
    game->Update(0.75f);   // past the sine's half turn
    EXPECT_EQ(game->effectPictures[EffectPicture::WhiteCorpse]->alpha, 0);
}

TEST_F(GameManagerFrame, AFailingOrMissingScriptFunctionIsReportedOnceAndNeverReadAsAnAnswer) {
    game->survival = false;
    game->hudFeed.progress = 0.5f;
    Script("Tick = function() error('tick broke') end GetProgress = nil CheckRage = nil WeaponBoost = nil");
    game->weaponBoostTimer = 0.01f;
    SystemTest::ConsoleCapture console;
    for (int frame = 0; frame < 4; ++frame)
        game->Update(0.05f);
    const struct {
        const char* line;
    } reports[] = {{"tick broke"}, {"no function GetProgress"}, {"no function CheckRage"}, {"no function WeaponBoost"}};
    for (const auto& r : reports) {
        int seen = 0;
        for (const std::string& line : console.Lines())
            seen += line.find(r.line) != std::string::npos ? 1 : 0;
        EXPECT_EQ(seen, 1) << r.line;
    }
    EXPECT_FLOAT_EQ(game->hudFeed.progress, 0.5f) << "the last progress stays";
    EXPECT_EQ(lua_gettop(game->lua->GetState()), 0);
}

TEST_F(GameManagerFrame, StunStarsAdvanceOnceAFrameAndTheirAbsenceIsOneConsoleLine) {
    static std::vector<std::string> lines;
    lines.clear();
    Vorn::SetConsoleSink([](const char* line, void*) { lines.emplace_back(line); }, nullptr);
    game->Update(0.01f);
    game->Update(0.01f);
    Vorn::SetConsoleSink(nullptr, nullptr);
    int reports = 0;
    for (const std::string& line : lines)
        reports += line.find("sq_stars") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);

    game->effectPictures[EffectPicture::StunStars] = Picture(4, true);
    game->Update(0.15f);
    ASSERT_TRUE(game->effects.stunStars.animation) << "the stunned monsters' stars come from the level's pictures";
    EXPECT_EQ(game->effects.stunStars.animation->current, 1);
}

TEST_F(GameManagerFrame, AScoreAtTheEndOfTheIntRangeIsShownThere) {
    for (int score : {INT_MAX, INT_MAX - 100, 12345}) {
        game->stats->score = score;
        game->UpdateHud(0.01f);
        // The statistics hand the score on as a float, which rounds the largest ones.
        EXPECT_NEAR(double(game->hudFeed.score), double(score), 128.0) << score;
        EXPECT_GT(game->hudFeed.score, 0) << score;
    }
}
