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
        // Each fixed step leaves one record, so the count of Tick is the number of steps a frame
        // ran. A test that needs another Tick defines its own over this one.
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
    Vorn::SmartPtr<TriggerManager> triggers = new TriggerManager(game->state.lua);
    // The circle's centre is where the player is put, so the zone's function answers in this very
    // frame.
    triggers->AddCircle("Zone", 0, 0, 50);
    game->state.triggerManager = triggers.Get();
    Player(0, 0);
    game->state.survival = false;
    // Shorter than the frame: 0.01 - 0.04 is below zero, so the boost's end falls into the frame
    // under test.
    game->state.weaponBoostTimer = 0.01f;

    game->Update(0.04f);   // two steps and a remainder
    const std::vector<std::string> expected = {"touch",      "menu",      "GetProgress", "hud",  "Tick",
                                               "Tick",       "WeaponBoost", "pickups",   "explosions",
                                               "particles",  "Zone",      "CheckRage"};
    EXPECT_EQ(g_log, expected);
    // The state outlives this test's local reference, so the manager is taken out of it before the
    // reference goes.
    game->state.triggerManager = nullptr;
}

// A step runs while the accumulator holds more than a sixtieth, not when it holds just that much.
// Two frames of one sixtieth each therefore run one step: the first leaves 1/60, the second makes
// it 2/60, one step is taken and 1/60 stays.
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
        // Without this a case would start with the remainder of the one before and could run a
        // step too many.
        game->state.tickAccumulator = 0;
        for (int frame = 0; frame < c.frames; ++frame)
            game->Update(c.dt);
        EXPECT_EQ(Count("Tick"), c.ticks) << c.dt << " x " << c.frames;
        // The remainder is the result of many float additions and subtractions, so it is compared
        // with a small tolerance.
        EXPECT_NEAR(game->state.tickAccumulator, c.remainder, 2e-6f) << c.dt << " x " << c.frames;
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
    // Pausing alone stops the world. A pending summary lets it run on while its delay lasts, and
    // after that only if the player died.
    const Case cases[] = {
        {"paused", false, 2.0f, false, false},
        {"won, summary delay running", true, 2.0f, false, true},
        {"won, delay over", true, 0.0f, false, false},
        {"died, delay over", true, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // The frame changes several of these values, so every case sets them all anew.
        game->state.paused = true;
        game->state.summaryPending = c.summary;
        game->state.summaryDelay = c.delay;
        game->state.playerDead = c.died;
        game->state.gameTime = 0;
        game->effects.deathFlash.sinceDeath = 0;
        game->state.tickAccumulator = 0;
        game->Update(0.05f);
        // A frame of 0.05 s lies at the edge of three steps, where rounding decides between two
        // and three, so the test asks only whether any step ran.
        EXPECT_EQ(Count("Tick") > 0, c.runs) << c.name;
        EXPECT_EQ(game->state.gameTime > 0, c.runs) << c.name;
        EXPECT_EQ(Count("touch(paused)"), 1) << c.name << ": the input side runs paused";
        EXPECT_EQ(Count("hud"), 1) << c.name;
        EXPECT_EQ(game->effects.deathFlash.sinceDeath > 0, c.died) << c.name;
    }
    // This is the last case's value: it began at 0 and ran one frame of 0.05 s, so the delay is
    // not held at zero.
    EXPECT_NEAR(game->state.summaryDelay, -0.05f, 1e-6f) << "the summary's delay counts down while the world runs";
}

TEST_F(GameManagerFrame, StoppedClockRunsNoStepButTheInputSide) {
    Vorn::SmartPtr<KrellixAI::TimeController> clock = new KrellixAI::TimeController();
    clock->Start(0.01f);   // eases to 0 within the first frame
    game->state.timeController = clock.Get();
    game->state.missions.survival4 = true;
    // Five frames of 0.05 s would bring this to 240.15, past the 240 s at which the mission is
    // done. The open mission therefore shows that the stopped clock reached it too.
    game->state.gameTime = 239.9f;
    for (int frame = 0; frame < 5; ++frame)
        game->Update(0.05f);
    EXPECT_EQ(clock->scale, 0.0f);
    EXPECT_EQ(Count("Tick"), 0);
    EXPECT_FLOAT_EQ(game->state.gameTime, 239.9f);
    EXPECT_TRUE(game->state.missions.survival4) << "no mission clock advances";
    EXPECT_EQ(Count("touch"), 5);
    EXPECT_EQ(Count("menu"), 5);
    EXPECT_EQ(Count("hud"), 5);
    game->state.timeController = nullptr;
}

TEST_F(GameManagerFrame, IdleTouchPadsPauseBeforeTheMenuUpdates) {
    recorder->idleLeft = 0;
    game->Update(0.05f);
    // The whole log is compared, so the frame that pauses for idle pads also leaves out the menu,
    // the HUD and the fixed step.
    EXPECT_EQ(g_log, (std::vector<std::string>{"touch", "pause"}));
    EXPECT_TRUE(game->state.paused);

    g_log.clear();
    game->Update(0.05f);   // paused: the pads only keep their countdown up
    EXPECT_EQ(g_log.front(), "touch(paused)");
    EXPECT_EQ(Count("pause"), 0);
}

TEST_F(GameManagerFrame, MissionClocksAndTheSeventhTutorialFollowGameTime) {
    struct Case {
        float before;
        // A pointer to member lets one loop go through several missions. The flag is true while
        // the mission is open and is cleared once it is accomplished.
        bool LevelState::Missions::*flag;
        bool done;
    };
    // Each case runs one frame of 0.5 s. All these times are exact as floats, so 239.5 + 0.5 is
    // 240 without rounding, and reaching the limit is enough.
    const Case cases[] = {
        {239.5f, &LevelState::Missions::survival4, true},   // 240 s reached exactly
        {239.0f, &LevelState::Missions::survival4, false},
        {419.5f, &LevelState::Missions::survival7, true},
        {599.5f, &LevelState::Missions::survival10, true},
        {599.0f, &LevelState::Missions::survival10, false},
    };
    for (const Case& c : cases) {
        game->state.missions.*c.flag = true;
        game->state.gameTime = c.before;
        game->Update(0.5f);
        EXPECT_EQ(!(game->state.missions.*c.flag), c.done) << c.before;
        // A case that does not finish leaves its mission open, and the later start times would
        // then complete it out of turn.
        game->state.missions.*c.flag = false;
    }

    // The array holds page n at n - 1, so this is page 7. It is marked unseen only after the loop
    // above, whose times lie far beyond the 10 s the page waits for.
    game->guide.shown[6] = false;
    game->state.gameTime = 9.5f;
    game->Update(0.5f);   // 10 s: not beyond
    EXPECT_EQ(Count("tutorial 7"), 0);
    game->Update(0.01f);
    EXPECT_EQ(Count("tutorial 7"), 1);
    EXPECT_TRUE(game->guide.shown[6]);
    EXPECT_TRUE(game->state.paused);
    bool stored = false;
    // Seen pages are also written to the registry, under the page's own number and not its index
    // in the array.
    EXPECT_TRUE(Vorn::g_registry->TryGetBool("/krellix/tutorial/7", &stored));
    EXPECT_TRUE(stored);
}

TEST_F(GameManagerFrame, FirstTutorialsPauseAndHoldBackTheSixth) {
    for (bool& shown : game->guide.shown)
        shown = false;
    game->state.stats->pendingPerkPicks = 1;
    Entity* player = Player(0, 0);
    // 10 of 100 hit points is below half, the condition of page 8.
    player->hitPoints = 10;
    game->state.stats->SetPlayerHP(100);
    game->Update(0.01f);
    // Pages 1 and 4 pause; page 8 is not held back by that pause, page 6 is.
    EXPECT_EQ(Count("tutorial 1"), 1);
    EXPECT_EQ(Count("tutorial 4"), 1);
    EXPECT_EQ(Count("tutorial 8"), 1);
    EXPECT_EQ(Count("tutorial 6"), 0);
    EXPECT_EQ(Count("Tick"), 0) << "paused by the first page";

    // Pages 2, 3 and 5 are opened by hooks and not by the frame, so they are marked seen by hand.
    // Pages 1, 4 and 8 were marked when the frame above showed them.
    game->guide.shown[1] = game->guide.shown[2] = game->guide.shown[4] = true;
    game->state.paused = false;
    g_log.clear();
    game->Update(0.01f);
    EXPECT_EQ(Count("tutorial 6"), 1);
    EXPECT_TRUE(game->guide.hintPending) << "the hint waits for the game to run again";
    game->state.paused = false;
    game->Update(0.01f);
    EXPECT_FALSE(game->guide.hintPending);
    // The timer still has its full second: the frame that raises the hint takes nothing from it.
    EXPECT_EQ(game->state.hudFeed.centreHintTimer, 1.0f);
}

// The low-health page comes below half of the maximum hit points, and only while the player lives: at 0 the
// death's summary is what comes, not a tip over the dead soldier.
TEST_F(GameManagerFrame, TheLowHealthPageIsForALivingPlayer) {
    struct Case {
        float hitPoints;
        bool page;
    } cases[] = {{49, true}, {1, true}, {50, false}, {0, false}, {-5, false}};
    // With a maximum of 100 the page's limit is 50: 49 is below it and shows the page, 50 itself
    // does not.
    game->state.stats->SetPlayerHP(100);
    Entity* player = Player(0, 0);
    for (const Case& c : cases) {
        // Every other page counts as seen, so that none of them can open or pause the game in
        // place of the one tested.
        for (bool& shown : game->guide.shown)
            shown = true;
        game->guide.shown[7] = false;
        game->state.paused = false;
        g_log.clear();
        player->hitPoints = c.hitPoints;
        game->Update(0.01f);
        EXPECT_EQ(Count("tutorial 8"), c.page ? 1 : 0) << c.hitPoints;
        // A page that was not due stays unseen, so it can still come when the hit points do fall
        // below half.
        EXPECT_EQ(game->guide.shown[7], c.page) << c.hitPoints;
    }
}

// The hooks of pickups, kills and the script show their page once, each over whatever page is open (the script
// chooses when to ask for its own); a page number outside 1 to 8 shows nothing.
TEST_F(GameManagerFrame, TutorialHooksShowTheirPageOnce) {
    game->guide.shown[1] = game->guide.shown[2] = game->guide.shown[4] = false;
    // The second round must add nothing to the log. Within the first, each page opens although the
    // one before has already paused the game.
    for (int round = 0; round < 2; ++round) {
        game->ShowTutorial2();
        game->ShowTutorial3();
        game->guide.ShowPageOnce(5);
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"tutorial 2", "tutorial 3", "tutorial 5"}));
    EXPECT_TRUE(game->state.paused);
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/tutorial/5"));

    game->state.paused = false;
    g_log.clear();
    // Both ways in refuse these numbers. Pages are stored at n - 1, so page 0 would otherwise
    // reach in front of the array.
    for (int page : {0, -1, 9, 100}) {
        game->guide.ShowPageOnce(page);
        game->guide.ShowPage(page);
    }
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(game->state.paused);
}

TEST_F(GameManagerFrame, WeaponBoostEndsOnceWhenItsTimeCrossesZero) {
    Script("boostCalls = 0 function WeaponBoost(on) Record(tostring(on)) end");
    // The timer goes 0.05, 0.01, -0.03. The script is told once, in the frame that takes it from
    // above zero to zero or below; the third frame starts below zero and tells nothing.
    game->state.weaponBoostTimer = 0.05f;
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 0);
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 1);
    EXPECT_LE(game->state.weaponBoostTimer, 0.0f) << "left at its non-positive value";
    game->Update(0.04f);
    EXPECT_EQ(Count("false"), 1);
}

TEST_F(GameManagerFrame, RageFollowsTheScriptAndAFailedCallLeavesItOff) {
    Entity* player = Player(0, 0);
    Vorn::SmartPtr<KrellixAI::EffectRage> rage = new KrellixAI::EffectRage(player, nullptr, nullptr, 1.0f);
    player->AddEffect(rage.Get());
    game->state.rageEffect = rage.Get();
    struct Case {
        const char* script;
        bool on;
    };
    // The order matters: the missing function and the error each follow a case that switched rage
    // on, so they show that a failed call switches it off and does not merely keep it. The number
    // 1 counts as true, as any Lua value but nil and false does.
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
        // The script's results and error messages have to be taken off the Lua stack, or it would
        // grow with every frame.
        EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0) << c.script;
    }

    Script("function CheckRage() return true end");
    game->state.player = nullptr;   // no player: rage is not switched
    // Rage starts off while the script answers true, so it would come on if the frame did not look
    // for a player first.
    rage->SetActive(false);
    game->Update(0.01f);
    EXPECT_FALSE(rage->IsActive());
}

TEST_F(GameManagerFrame, HudFeedReadsProgressHealthAndHandlesNoPlayer) {
    game->state.survival = false;
    struct Case {
        const char* script;
        bool shown;
        float progress;
    };
    // The cases build on each other: the -0.5 of the third is the value the failing and the
    // missing function must leave in place.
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
        EXPECT_EQ(game->state.hudFeed.progressShown, c.shown) << c.script;
        EXPECT_FLOAT_EQ(game->state.hudFeed.progress, c.progress) << c.script;
        EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0) << c.script;
    }

    // This sets the maximum, so 50 hit points give 50 / 200 = 0.25.
    game->state.stats->SetPlayerHP(200);
    Entity* player = Player(0, 0);
    player->hitPoints = 50;
    game->UpdateHud(0.01f);
    EXPECT_FLOAT_EQ(game->state.hudFeed.healthRatio, 0.25f);
    game->state.player = nullptr;
    game->UpdateHud(0.01f);
    EXPECT_EQ(game->state.hudFeed.healthRatio, 0.0f);
    game->state.stats->SetPlayerHP(0);
    game->state.player = player;
    game->UpdateHud(0.01f);
    EXPECT_EQ(game->state.hudFeed.healthRatio, 0.0f) << "no maximum: no ratio, no division by zero";

    // The change is reported in the first feed that finds a new level and withdrawn in the next,
    // so the HUD sees it for one update.
    game->state.stats->level = 3;
    game->UpdateHud(0.01f);
    EXPECT_TRUE(game->state.hudFeed.levelChanged);
    game->UpdateHud(0.01f);
    EXPECT_FALSE(game->state.hudFeed.levelChanged);
}

// Beside the figures, the frame's feed says what the HUD's update acts on: the pause (the cash banner stays up),
// a falling nuke (its animation plays) and the mission each slot holds (a banner names its slot's).
TEST_F(GameManagerFrame, HudFeedTellsThePauseTheFallingNukeAndTheMissionSlots) {
    Vorn::SmartPtr<Mission> missions = new Mission();
    missions->Load();
    Services services;
    services.missions = missions.Get();
    game->state.services = &services;
    game->state.paused = true;
    game->effects.nuke.phase = Nuke::kFalling;
    game->UpdateHud(0.01f);
    EXPECT_TRUE(game->state.hudFeed.paused);
    EXPECT_TRUE(game->state.hudFeed.nukeFalling);
    for (int slot = 0; slot < Mission::kSlots; ++slot)
        EXPECT_EQ(game->state.hudFeed.missionTypes[slot], missions->GetSlotType(slot)) << slot;
    game->state.paused = false;
    game->effects.nuke.phase = Nuke::kFlash;
    // The nuke is still under way in its flash, but it no longer counts as falling.
    game->UpdateHud(0.01f);
    EXPECT_FALSE(game->state.hudFeed.paused);
    EXPECT_FALSE(game->state.hudFeed.nukeFalling);
    // The services are a local of this test, so the state must not go on pointing to them after it
    // ends.
    game->state.services = &Services::None();
}

// What the HUD's drawing reads of the world is filled as it draws: the map's camera, every pickup in its manager's
// order (the HUD leaves out the orbs), every entity but the player while there is a player, and the nuke's picture.
TEST_F(GameManagerFrame, TheHudsViewIsFilledFromTheWorldAsItDraws) {
    Vorn::SmartPtr<Map> map = new Map(game->state.lua);
    map->camera[0] = 120;
    map->camera[1] = 45;
    game->state.map = map.Get();
    pickups.AddPickup(10, 20, 4, 5.0f, nullptr);
    pickups.AddPickup(30, 40, 14, 5.0f, nullptr);
    Player(0, 0);
    Monster(100, 50);
    Monster(-20, 7);
    game->state.nukeReady = true;
    const HudFeed& feed = game->state.hudFeed;
    for (int pass = 0; pass < 2; ++pass) {   // filled anew each time, never added to
        HudFeeding::FillView(game->state, false);
        EXPECT_TRUE(feed.hasMap);
        EXPECT_EQ(feed.camera[0], 120);
        EXPECT_EQ(feed.camera[1], 45);
        ASSERT_EQ(feed.pickups.size(), 2u);
        EXPECT_EQ(feed.pickups[0].position, Vector<float>(10, 20));
        EXPECT_EQ(feed.pickups[0].type, 4);
        EXPECT_EQ(feed.pickups[1].type, 14);
        // Enemies come in the order they were added, with the player left out although he was
        // added first.
        EXPECT_EQ(feed.enemies, (std::vector<Vector<float>>{Vector<float>(100, 50), Vector<float>(-20, 7)}));
        EXPECT_EQ(feed.nuke, HudFeed::Nuke::Ready) << "ready, whatever else";
    }

    // Once no nuke is ready, the second argument decides: true gives Falling, false gives None.
    game->state.nukeReady = false;
    game->state.player = nullptr;
    // Without a map the feed must return to a zero camera and not keep the 120 and 45 of the fill
    // before.
    game->state.map = nullptr;
    HudFeeding::FillView(game->state, true);
    EXPECT_TRUE(feed.enemies.empty()) << "no player: no enemy to point to";
    EXPECT_EQ(feed.nuke, HudFeed::Nuke::Falling);
    EXPECT_FALSE(feed.hasMap);
    EXPECT_EQ(feed.camera[0], 0);
    HudFeeding::FillView(game->state, false);
    EXPECT_EQ(feed.nuke, HudFeed::Nuke::None);
}

// The script, the trigger zone and the page are all prepared to act, so that the missing player is
// what keeps them quiet.
TEST_F(GameManagerFrame, WithoutAPlayerTheFrameSkipsEverythingOfThePlayer) {
    Script(R"(
        function CheckRage() return true end
        function Zone() Record('Zone') return true end
    )");
    Vorn::SmartPtr<TriggerManager> triggers = new TriggerManager(game->state.lua);
    triggers->AddCircle("Zone", 0, 0, 50);
    game->state.triggerManager = triggers.Get();
    // Page 8 is left unseen, or its absence from the log would prove nothing.
    game->guide.shown[7] = false;
    game->effects.trailStep = -1;   // any step would drop a glop spot for a slowed player
    for (int frame = 0; frame < 3; ++frame)
        game->Update(0.05f);
    EXPECT_EQ(Count("Zone"), 0);
    EXPECT_EQ(Count("tutorial 8"), 0);
    EXPECT_TRUE(game->state.decals.GetFading().Empty());
    EXPECT_EQ(game->state.hudFeed.healthRatio, 0.0f);
    game->state.triggerManager = nullptr;
}

TEST_F(GameManagerFrame, WorldAndOverlayDrawInOrder) {
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    game->Render(target.Get());
    game->RenderOverlay(target.Get());
    // Render gives the first three entries and RenderOverlay the rest. The HUD comes after the
    // touch controls and so lies over them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw pickups", "draw explosions", "draw particles", "draw touch",
                                               "draw hud"}));
    g_log.clear();
    game->state.paused = true;
    game->RenderOverlay(target.Get());
    // The menu is drawn only while paused, and last, so that it covers the HUD.
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw touch", "draw hud", "draw menu"}));
}

TEST_F(GameManagerFrame, NukeShadowFadesInAndTheWhiteCorpseFollowsTheFlash) {
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    game->state.effectPictures[EffectPicture::NukeShadow] = Picture(0);
    game->effects.nuke.phase = 1;
    struct Case {
        float time;
        uint8_t alpha;
    };
    // The alpha grows as 255 * time / 3 with the fraction cut off: 1 s gives 85, and 2.9 s gives
    // 246.5, so 246. Past 3 s it is held at 255, which is all that a byte can take.
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 85}, Case{2.9f, 246}, Case{3.5f, 255}}) {
        game->effects.nuke.time = c.time;
        game->Render(target.Get());
        EXPECT_EQ(game->state.effectPictures[EffectPicture::NukeShadow]->alpha, c.alpha) << c.time;
    }

    // The nuke is put away, so that the second half sees the death's flash alone.
    game->effects.nuke.phase = 0;
    game->state.effectPictures[EffectPicture::WhiteCorpse] = Picture(1);
    game->effects.deathFlash.flashing = true;
    game->Update(0.5f);
    EXPECT_EQ(game->state.effectPictures[EffectPicture::WhiteCorpse]->alpha, 255);
    game->Update(0.75f);   // past the sine's half turn
    // After 1.25 s in all the sine is negative. It has to be held at 0, since a negative value has
    // no place in the unsigned alpha.
    EXPECT_EQ(game->state.effectPictures[EffectPicture::WhiteCorpse]->alpha, 0);
}

TEST_F(GameManagerFrame, AFailingOrMissingScriptFunctionIsReportedOnceAndNeverReadAsAnAnswer) {
    game->state.survival = false;
    game->state.hudFeed.progress = 0.5f;
    Script("Tick = function() error('tick broke') end GetProgress = nil CheckRage = nil WeaponBoost = nil");
    game->state.weaponBoostTimer = 0.01f;
    SystemTest::ConsoleCapture console;
    // Four frames of 0.05 s run many steps, so the broken Tick fails again and again and must
    // still be reported a single time.
    for (int frame = 0; frame < 4; ++frame)
        game->Update(0.05f);
    const struct {
        const char* line;
    } reports[] = {{"tick broke"}, {"no function GetProgress"}, {"no function CheckRage"}, {"no function WeaponBoost"}};
    for (const auto& r : reports) {
        // Counts the lines that contain the text, since a report may carry more around it.
        int seen = 0;
        for (const std::string& line : console.Lines())
            seen += line.find(r.line) != std::string::npos ? 1 : 0;
        EXPECT_EQ(seen, 1) << r.line;
    }
    EXPECT_FLOAT_EQ(game->state.hudFeed.progress, 0.5f) << "the last progress stays";
    EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0);
}

TEST_F(GameManagerFrame, StunStarsAdvanceOnceAFrameAndTheirAbsenceIsOneConsoleLine) {
    // The sink is a plain function pointer, so its lambda can capture nothing and reaches the
    // lines through a static. A static also keeps its content between runs, hence the clear.
    static std::vector<std::string> lines;
    lines.clear();
    Vorn::SetConsoleSink([](const char* line, void*) { lines.emplace_back(line); }, nullptr);
    game->Update(0.01f);
    game->Update(0.01f);
    // The sink is taken out before the lines are examined, so that nothing is added to them
    // meanwhile.
    Vorn::SetConsoleSink(nullptr, nullptr);
    int reports = 0;
    for (const std::string& line : lines)
        reports += line.find("sq_stars") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);

    // The picture arrives after two frames without it: its absence was reported but not taken as
    // final, and the next frame makes the animation.
    game->state.effectPictures[EffectPicture::StunStars] = Picture(4, true);
    game->Update(0.15f);
    ASSERT_TRUE(game->effects.stunStars.animation) << "the stunned monsters' stars come from the level's pictures";
    EXPECT_EQ(game->effects.stunStars.animation->current, 1);
}

TEST_F(GameManagerFrame, AScoreAtTheEndOfTheIntRangeIsShownThere) {
    // Near the top of the range floats lie 128 apart. INT_MAX becomes 2147483648, which no int can
    // hold, and INT_MAX - 100 becomes 2147483520, 27 too low; hence the tolerance of 128 below.
    for (int score : {INT_MAX, INT_MAX - 100, 12345}) {
        game->state.stats->score = score;
        game->UpdateHud(0.01f);
        // The statistics hand the score on as a float, which rounds the largest ones.
        EXPECT_NEAR(double(game->state.hudFeed.score), double(score), 128.0) << score;
        // A score turned back from that float without a limit could come out negative.
        EXPECT_GT(game->state.hudFeed.score, 0) << score;
    }
}
