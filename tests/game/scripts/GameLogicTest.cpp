// The game script in a real level: the functions the program calls by name, the order of the fixed step's
// passes, the weapons through the shot manager, items, perks, the monsters' hooks, and how a level ends.
#include "ScriptTestSupport.h"

#include <cmath>

using namespace ScriptTests;
using KrellixAI::ShotType;

namespace {

// StartStory builds the game for a level before it loads the map, and stops with a failure if the
// console holds an error or no player came of it, since the tests go on to use the player
// directly.
class GameLogic : public ScriptLevel {
protected:
    void StartStory(int level, const char* map) {
        BuildGame(level);
        LoadLevel(map);
        ASSERT_EQ(g_console.Errors(), "");
        ASSERT_NE(game->state.player, nullptr) << "the level script made the player";
    }
    // True when the script state has a global Summaries. Checks on globals such as PerkLevels or
    // StoryPages sit behind it, so the tests also run where those globals do not exist.
    bool StandIn() { return !IsNil("Summaries"); }
};

// The program calls these in the gameplay state; a missing one fails silently there.
const char* const kCalledByName[] = {
    "Tick", "Shot", "CheckReload", "CheckAmmo", "CheckWeapon", "CheckWeaponSlowDown", "CheckNumBoughtWeapons",
    "CheckRage", "GetProgress", "WeaponBoost", "FireGrenade", "PlaceMine", "HoundShot", "EntityFireWeapon",
    "CheckSelfExplosion", "MonsterKilled", "ReportPoints", "PauseLevelTick", "SetMapSize", "PickupWeapon",
    "StopReload", "GameWon", "SpawnEntity", "IsRailgun", "PerkRunner", "PerkAmmoManiac", "PerkAmmoManiac3",
    "PerkFastHands", "PerkComeGetSome", "PerkRegeneration", "PerkRage", "PerkBonusItems", "PerkEndoskeleton",
    "PerkSniper", "DoReload", "NextBoughtWeapon", "PrevBoughtWeapon", "BuyAmmo", "GetAmmo",
};

} // namespace

TEST_F(GameLogic, RunsWithoutAnErrorAndDefinesEveryFunctionTheProgramCalls) {
    BuildGame(1);
    EXPECT_EQ(g_console.Errors(), "");
    for (const char* name : kCalledByName)
        EXPECT_EQ(Text("type(" + std::string(name) + ")"), "function") << name;
    EXPECT_EQ(Text("type(string)"), "table") << "the state opens it, but the script must not need it";
    // The library is removed before the level loads, so a use of it while loading or in the 120
    // steps would raise an error and show up in the checks below.
    EXPECT_EQ(Run("string = nil"), "");
    LoadLevel("maps/01_01.xml");
    EXPECT_EQ(Steps(120), "") << "the script and the level run without the string library";
    EXPECT_EQ(g_console.Errors(), "");
}

TEST_F(GameLogic, AStepBuildsTheGridBeforeEveryPassThatReadsItAndAgainAfterTheMonstersMoved) {
    StartStory(1, "maps/01_01.xml");
    // Emptied right before a single step, so the list holds the passes of that step and none from
    // loading the level.
    ASSERT_EQ(Run("GameManagerCalls = {}"), "");
    ASSERT_EQ(Step(), "");
    std::string calls = Text("table.concat(GameManagerCalls, ' ')");
    // The whole string is compared, so a pass that is added, dropped or moved fails here. The
    // second FillSegmentTable has to stand between the avoidance pass and ProcessShots, or shots
    // and bites would be worked out from the places the monsters have left.
    EXPECT_EQ(calls, "FillSegmentTable CalculateShotAvoidance CalculateObstacles CalculateAvoidanceAndRam "
                     "FillSegmentTable ProcessShots MonstersEatPlayer ProcessExplosions");
    if (StandIn()) {
        EXPECT_EQ(Number("ProcessShotsArguments"), 8);
    }
}

TEST_F(GameLogic, ALevelSetsTheRulesBeforeItMakesThePlayer) {
    StartStory(1, "maps/01_01.xml");
    EXPECT_EQ(game->state.stats->GetPlayerHP(), 100.0f);
    EXPECT_EQ(game->state.player->hitPoints, 100.0f) << "the player took its health from the statistics";
    for (float seconds : game->state.shieldDurations)
        EXPECT_GT(seconds, 0.0f);
    EXPECT_EQ(Number("CheckWeaponSlowDown()"), 0.3);
    if (StandIn()) {
        EXPECT_EQ(Text("PerkLevels[1] > 0 and #PerkLevels > 10"), "true");
        // The assert runs inside the script: a threshold equal to or below the one before it
        // raises an error, and Run then gives back its text instead of an empty string.
        EXPECT_EQ(Run("for i = 2, #PerkLevels do assert(PerkLevels[i] > PerkLevels[i - 1]) end"), "")
            << "thresholds go up";
    }
}

// Each weapon found on the map: taken in hand, shown by its picture and fired through the shot manager.
TEST_F(GameLogic, EveryWeaponFiresItsShotsThroughTheShotManager) {
    // pickup is a field name in the script's PickupType, hud the figure CheckWeapon answers, and
    // shotsPerFire the number of new shots a single firing adds.
    struct Case {
        const char* pickup;
        int hud;
        int kind;
        int shotsPerFire;
    };
    const Case cases[] = {
        {"SMG", 3, ShotType::Bullet, 1},           {"Shotgun", 1, ShotType::Shell, 7},
        {"CombatShotgun", 2, ShotType::CombatShell, 5}, {"Minigun", 4, ShotType::Minigun, 1},
        {"PlasmaGun", 0, ShotType::Plasma, 1},     {"Flamer", 6, ShotType::Flamer, 1},
        {"ElectricityGun", 7, ShotType::Electricity, 1}, {"RocketLauncher", 5, ShotType::Rocket, 1},
        {"Railgun", 8, ShotType::Railgun, 1},      {"Ripper", 9, ShotType::Saw, 1},
        {"Spiral", 10, ShotType::Spiral, 3},
    };
    StartStory(1, "maps/01_01.xml");
    // The pistol and the SMG both answer 3, so in the first case below it is the growing weapon
    // count that shows the SMG was taken.
    EXPECT_EQ(Number("CheckWeapon()"), 3) << "the pistol";
    EXPECT_EQ(Number("CheckAmmo()"), -1) << "which never runs out";
    EXPECT_EQ(Number("CheckNumBoughtWeapons()"), 1);
    int carried = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickup);
        // The trigger is let go before the pickup, or the new weapon could fire during the pause
        // below and spoil the counts of shots and rounds.
        ASSERT_EQ(Run(std::string("Shot(false) PickupWeapon(PickupType.") + c.pickup + ")"), "");
        EXPECT_EQ(Number("CheckWeapon()"), c.hud);
        EXPECT_EQ(Number("CheckNumBoughtWeapons()"), ++carried);
        // CheckAmmo answers the carried ammunition first and the rounds in the clip second;
        // select(2, ...) leaves the second.
        double loaded = Number("select(2, CheckAmmo())");
        ASSERT_EQ(Steps(12), "") << "the switch's pause";
        // Shots of this kind may already be in the air, so the difference over one step is what
        // counts. A shotgun adds 7 shots and still takes a single round.
        int before = ShotsOfKind(c.kind);
        ASSERT_EQ(Run("Shot(true)"), "");
        ASSERT_EQ(Step(), "");
        EXPECT_EQ(ShotsOfKind(c.kind) - before, c.shotsPerFire);
        EXPECT_EQ(Number("select(2, CheckAmmo())"), loaded - 1) << "one round per firing";
    }
    // The Spiral was picked up last and is in hand, so the next weapon wraps round to the pistol
    // and the previous one wraps back to the Spiral, which answers 10.
    ASSERT_EQ(Run("Shot(false) NextBoughtWeapon()"), "");
    EXPECT_EQ(Number("CheckWeapon()"), 3) << "round to the first weapon again";
    ASSERT_EQ(Run("PrevBoughtWeapon()"), "");
    EXPECT_EQ(Number("CheckWeapon()"), 10);
    EXPECT_EQ(Text("IsRailgun()"), "false");
    // The Railgun is already carried here; picking it up again still puts it in hand.
    ASSERT_EQ(Run("PickupWeapon(PickupType.Railgun)"), "");
    EXPECT_EQ(Text("IsRailgun()"), "true");
}

TEST_F(GameLogic, AnEmptyClipReloadsAndAnEmptyWeaponFallsBackToThePistol) {
    StartStory(1, "maps/01_01.xml");
    ASSERT_EQ(Run("Shot(true)"), "");
    // CheckReload answers 1 while no reload is running and less during one. The bound of 156 steps
    // gives each of the twelve rounds up to 13 steps, so a clip that never empties ends the loop
    // and fails the next check.
    for (int i = 0; i < 12 * 13 && Number("CheckReload()") == 1; ++i)
        ASSERT_EQ(Step(), "");
    EXPECT_EQ(Number("select(2, CheckAmmo())"), 0) << "twelve rounds fired";
    EXPECT_LT(Number("CheckReload()"), 1);
    // The trigger is released before the wait, or the refilled clip would lose rounds before it is
    // compared with 12.
    ASSERT_EQ(Run("Shot(false)"), "");
    for (int i = 0; i < 60 && Number("CheckReload()") < 1; ++i)
        ASSERT_EQ(Step(), "");
    EXPECT_EQ(Number("CheckReload()"), 1);
    EXPECT_EQ(Number("select(2, CheckAmmo())"), 12);
    EXPECT_EQ(Number("CheckAmmo()"), -1);

    // Both the clip and the carried rounds are emptied, since with rounds left to load the weapon
    // could reload instead of giving way to the pistol.
    ASSERT_EQ(Run("PickupWeapon(PickupType.Shotgun) Arsenal.state.shotgun.clip = 0 Arsenal.state.shotgun.ammo = 0"),
              "");
    ASSERT_EQ(Steps(12), "");
    ASSERT_EQ(Run("Shot(true)"), "");
    ASSERT_EQ(Step(), "");
    EXPECT_EQ(Text("CurrentWeapon().id"), "pistol");
}

TEST_F(GameLogic, ABoostFiresBoostedShotsWithoutAmmunitionAndEndsAReload) {
    StartStory(1, "maps/01_01.xml");
    // The clip is set to 5 so that DoReload has something to load; a reload must be running for
    // the boost to end it.
    ASSERT_EQ(Run("PickupWeapon(PickupType.PlasmaGun) Arsenal.state.plasma.clip = 5 DoReload()"), "");
    EXPECT_LT(Number("CheckReload()"), 1);
    ASSERT_EQ(Run("WeaponBoost(true)"), "");
    EXPECT_EQ(Number("CheckReload()"), 1);
    double loaded = Number("select(2, CheckAmmo())");
    // Ending the reload also fills the clip, from 5 to 20. This full figure is what the boosted
    // firing must leave unchanged.
    EXPECT_EQ(loaded, 20);
    ASSERT_EQ(Run("Shot(true)"), "");
    // At one shot per 10 steps, 60 steps would give 6 shots, so more than 6 boosted ones still in
    // flight prove a faster rate.
    ASSERT_EQ(Steps(60), "");
    int boosted = 0;
    for (KrellixAI::Shot* shot : game->state.shotManager->GetShots())
        boosted += shot->kind == ShotType::Plasma && shot->boosted;
    EXPECT_GT(boosted, 6) << "faster than every 10 steps";
    EXPECT_EQ(Number("select(2, CheckAmmo())"), loaded);
    // The trigger is still held, so 12 steps at the normal rate are enough for at least one shot
    // that takes a round from the clip again.
    ASSERT_EQ(Run("WeaponBoost(false)"), "");
    ASSERT_EQ(Steps(12), "");
    EXPECT_LT(Number("select(2, CheckAmmo())"), loaded);
}

TEST_F(GameLogic, GrenadesAndMinesUseTheShopsStock) {
    StartStory(1, "maps/01_01.xml");
    EXPECT_EQ(shop->GetItemCount(12), 3) << "the defaults' stock";
    // The counts show which item is which: the grenade takes item 12 from 3 to 2, and the mine
    // leaves 1 of item 28, which therefore started at 2.
    ASSERT_EQ(Run("FireGrenade() PlaceMine()"), "");
    EXPECT_EQ(ShotsOfKind(ShotType::Grenade), 1);
    EXPECT_EQ(ShotsOfKind(ShotType::Mine), 1);
    EXPECT_EQ(shop->GetItemCount(12), 2);
    EXPECT_EQ(shop->GetItemCount(28), 1);
    ASSERT_EQ(Run("PlaceMine() PlaceMine()"), "");
    EXPECT_EQ(ShotsOfKind(ShotType::Mine), 2) << "none left for the third";
    EXPECT_EQ(shop->GetItemCount(28), 0);
}

// The health-kit page opens the first time the player is hurt with a kit in stock; not at full health, not without
// a kit.
TEST_F(GameLogic, TheHealthKitPageOpensOnceAHurtPlayerHasAKitToUse) {
    struct Case {
        const char* what;
        float hitPoints;
        int kitsUsedUp;   // of the defaults' two
        bool opens;
    } cases[] = {
        {"full health", 100, 0, false},
        {"hurt with a kit", 60, 0, true},
        {"hurt without a kit", 60, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag lives in the registry and outlasts the game object. Once a page has opened it
        // is true, so without this reset the page opened in one case could stay shut in a later
        // one.
        Vorn::g_registry->SetBool("/krellix/tutorial/5", false);
        StartStory(1, "maps/01_01.xml");
        ASSERT_EQ(Run("LevelPaused = true"), "");
        // Item 16 is the kit. Using two empties the stock, and each use has to succeed for the
        // case to mean what it says.
        for (int kit = 0; kit < c.kitsUsedUp; ++kit)
            ASSERT_TRUE(shop->UseItem(16, false));
        // Health is written after the kits are used, so whatever using one does to it cannot
        // change the figure the case asks for.
        game->state.player->hitPoints = c.hitPoints;
        ASSERT_EQ(Steps(10), "");
        // The registry numbers the pages from 1 and shown is indexed from 0, so page 5 is
        // shown[4].
        EXPECT_EQ(game->guide.shown[4], c.opens);
        EXPECT_EQ(game->state.paused, c.opens) << "the page holds the game";
        EXPECT_EQ(Vorn::g_registry->GetBool("/krellix/tutorial/5"), c.opens);
        game = nullptr;
    }
}

// The level's first bite opens its page in the middle of a step, and the rest of that frame's steps run under it.
// The bite hurts a player with a kit, yet the health-kit page waits those steps out rather than take the bite page's
// place unseen, and opens once play goes on.
TEST_F(GameLogic, TheHealthKitPageWaitsOutThePageTheFirstBiteOpens) {
    Vorn::g_registry->SetBool("/krellix/tutorial/2", false);
    Vorn::g_registry->SetBool("/krellix/tutorial/5", false);
    StartStory(1, "maps/01_01.xml");
    // The monster is put 8 units from the player, close enough to bite within the single step that
    // follows.
    ASSERT_EQ(Run("LevelPaused = true local x, y = Player:GetPos() "
                  "EntityManager:Add(x + 8, y, EntityType.OctopusSimple)"),
              "");
    ASSERT_EQ(Step(), "");
    EXPECT_LT(game->state.player->hitPoints, 100.0f) << "bitten";
    EXPECT_TRUE(game->guide.shown[1]) << "the first bite's page";
    EXPECT_FALSE(game->guide.shown[4]);
    // With the monsters gone the player is not bitten again, so the remaining steps test the pages
    // and not the player's survival.
    ASSERT_EQ(KillTheMonsters(), "");
    ASSERT_EQ(Steps(6), "") << "the most that is left of the frame";
    EXPECT_FALSE(game->guide.shown[4]) << "the bite's page keeps the screen";
    // Clearing the flag lets play go on as closing the page would. The player is still hurt and
    // still has a kit, so the waiting page can open now.
    game->state.paused = false;
    ASSERT_EQ(Steps(60), "");
    EXPECT_TRUE(game->guide.shown[4]) << "once play goes on";
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/tutorial/5"));
}

TEST_F(GameLogic, AmmunitionBoughtInPlayCostsCash) {
    StartStory(1, "maps/01_01.xml");
    // With 100 in cash the first pack, at 60, leaves 40 and adds 18 rounds. The second attempt
    // must change neither figure.
    ASSERT_EQ(Run("PickupWeapon(PickupType.Shotgun) Shop:SetCash(100)"), "");
    double carried = Number("GetAmmo()");
    ASSERT_EQ(Run("BuyAmmo()"), "");
    EXPECT_EQ(Number("Shop:GetCash()"), 40);
    EXPECT_EQ(Number("GetAmmo()"), carried + 18);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/ammoshort"), 0);
    ASSERT_EQ(Run("BuyAmmo()"), "");
    EXPECT_EQ(Number("Shop:GetCash()"), 40) << "too little cash left";
    EXPECT_EQ(Number("GetAmmo()"), carried + 18);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/ammoshort"), 20) << "the pack's 60 less the 40 held";
    // Weapons are numbered from 1 in the script, and 1 is the pistol. The shortfall has to be
    // written back to 0 here, or the 20 from the failed purchase would still stand.
    ASSERT_EQ(Run("Arsenal.current = 1 BuyAmmo()"), "");
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/ammoshort"), 0) << "the pistol sells none, so nothing is missing";
}

// The pause page labels its button BUY AMMO for a carried figure of 0 or more and NO AMMO SOLD for -1: the figure is
// -1 for every weapon no ammunition is sold for (the pistol, a gun found on the map that the catalogue has no pack
// for), and pressing the button there buys nothing; where a pack is sold, it buys one.
TEST_F(GameLogic, ThePausePageIsOfferedAmmunitionOnlyWhereAPackIsSold) {
    struct Case {
        const char* inHand;
        int price;   // 0: no pack sold
        int pack;
    };
    const Case cases[] = {
        {"Arsenal.current = 1", 0, 0},                    // the pistol
        {"PickupWeapon(PickupType.SMG)", 0, 0},           // not in the catalogue
        {"PickupWeapon(PickupType.Spiral)", 0, 0},        // in the catalogue, without ammunition
        {"PickupWeapon(PickupType.Shotgun)", 60, 18},
        {"PickupWeapon(PickupType.Railgun)", 180, 15},
    };
    StartStory(1, "maps/01_01.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inHand);
        // Cash is set anew for each case and exceeds the highest price, so a purchase that does
        // not happen cannot be put down to lack of money. The Railgun's pack leaves 1000 - 180 =
        // 820.
        ASSERT_EQ(Run(std::string(c.inHand) + " Shop:SetCash(1000)"), "");
        // Reads the carried rounds straight from the weapon's state, because GetAmmo answers -1
        // where no pack is sold and would hide a change.
        const std::string carried = "Arsenal.state[CurrentWeapon().id].ammo";
        double before = Number(carried);
        EXPECT_EQ(Number("GetAmmo()"), c.price ? before : -1);
        ASSERT_EQ(Run("BuyAmmo()"), "");
        EXPECT_EQ(Number("Shop:GetCash()"), 1000 - c.price);
        EXPECT_EQ(Number(carried), before + c.pack);
        EXPECT_EQ(Vorn::g_registry->GetInt("/internal/ammoshort"), 0);
    }
}

TEST_F(GameLogic, PerksChangeTheScriptsNumbers) {
    StartStory(1, "maps/01_01.xml");
    ASSERT_EQ(Run("PerkEndoskeleton()"), "");
    // The perk lifts the maximum in the statistics and the living player's health together, both
    // from 100 to 120.
    EXPECT_FLOAT_EQ(game->state.stats->GetPlayerHP(), 120.0f);
    EXPECT_FLOAT_EQ(game->state.player->hitPoints, 120.0f);
    ASSERT_EQ(Run("PerkBonusItems()"), "");
    EXPECT_EQ(shop->GetItemCount(12), 4);
    EXPECT_EQ(Text("CheckRage()"), "false");
    // A third of 120 is 40, so 30 hit points are low enough; before the perk was taken the same
    // question answered false.
    ASSERT_EQ(Run("PerkRage() Player:SetHitPoints(30)"), "");
    EXPECT_EQ(Text("CheckRage()"), "true") << "below a third of 120";
    double damage = Number("WeaponFactors.damage");
    ASSERT_EQ(Run("PerkComeGetSome() PerkFastHands() PerkAmmoManiac() PerkAmmoManiac3() PerkSniper()"), "");
    EXPECT_GT(Number("WeaponFactors.damage"), damage);
    EXPECT_LT(Number("WeaponFactors.reload"), 1);
    EXPECT_EQ(Run("PerkRunner() PerkRegeneration()"), "");
    ASSERT_EQ(Steps(60), "");
    // The player pointer can be null if the player died during the steps; reading it as 0 makes
    // that a failed check instead of a crash.
    EXPECT_GT(game->state.player ? game->state.player->hitPoints : 0.0f, 30.5f) << "regeneration heals";
    // Ten perk functions were called in this test, and PerkAmmoManiac3 adds nothing to the count,
    // which leaves 9.
    EXPECT_EQ(Number("PerksTaken"), 9) << "the third ammo maniac comes with the ammo maniac's own call";
}

TEST_F(GameLogic, MonstersFireThroughTheScript) {
    StartStory(1, "maps/01_01.xml");
    ASSERT_EQ(Run("HoundShot(300, 300)"), "");
    EXPECT_EQ(ShotsOfKind(ShotType::HoundShot), 1);
    // The fish is a local variable, so it must be created and fired from within the same chunk; a
    // second Run could not see it.
    ASSERT_EQ(Run("local fish = EntityManager:Add(200, 200, EntityType.FishThrowing)\n"
                  "EntityFireWeapon(12, fish, 1, 0)"),
              "");
    EXPECT_EQ(ShotsOfKind(ShotType::FishGlop), 1);
    // The results are gathered in a global table so that the later calls, which run as chunks of
    // their own, can count and read them.
    ASSERT_EQ(Run("blast = { CheckSelfExplosion() }"), "");
    EXPECT_EQ(Number("#blast"), 6);
    EXPECT_GT(Number("blast[5]"), 0) << "a blast radius";
    ASSERT_EQ(Run("SpawnEntity(10, 400, 400)"), "");
}

// The script's shell on the standing player: it lands 10 units below the marked point 1.5 s later and its blast
// takes five times the grenade's 1.5 with the falloff (90 - 10) / 90, once; then the shell is gone.
TEST_F(GameLogic, AHoundShellHurtsTheStandingPlayerOnceAfterItFalls) {
    StartStory(1, "maps/01_01.xml");
    ASSERT_EQ(Run("PauseLevelTick(true)"), "") << "no waves: nothing else hurts the player";
    ASSERT_EQ(Run("local x, y = Player:GetPos() HoundShot(x, y)"), "");
    // At 60 steps a second, 80 steps are 1.33 s and the next 20 bring it to 1.67 s, so the landing
    // at 1.5 s falls between the two checks.
    ASSERT_EQ(Steps(80), "");
    EXPECT_EQ(game->state.player->hitPoints, 100.0f) << "still falling after 1.33 s";
    ASSERT_EQ(Steps(20), "");
    // 5 * 1.5 * 80 / 90 is about 6.67, which leaves the player at 93.33.
    EXPECT_NEAR(game->state.player->hitPoints, 100.0f - 5.0f * 1.5f * 80.0f / 90.0f, 0.01f);
    ASSERT_EQ(Steps(120), "");
    EXPECT_NEAR(game->state.player->hitPoints, 100.0f - 5.0f * 1.5f * 80.0f / 90.0f, 0.01f) << "one blast";
    EXPECT_EQ(ShotsOfKind(ShotType::HoundShot), 0);
    EXPECT_EQ(game->state.entityManager->Count(), 1) << "only the player was there";

    // The hound's own aim at a player who does not move: up to 10 units off in x, 0 to 20 below.
    const float before = game->state.player->hitPoints;
    // This goes through the program's own function, which picks the point itself, where the call
    // above gave the script an exact one.
    game->HoundShot();
    ASSERT_EQ(Steps(100), "");
    const float taken = before - game->state.player->hitPoints;
    // The worst aim is 10 across and 20 down, a distance of sqrt(500) or about 22.4, which still
    // takes about 5.6. A direct hit has no falloff and takes the full 7.5.
    EXPECT_GE(taken, 5.0f * 1.5f * (90.0f - std::sqrt(500.0f)) / 90.0f);
    EXPECT_LE(taken, 5.0f * 1.5f);
}

TEST_F(GameLogic, AStoryLevelIsWonOnceEveryWaveIsKilledAndPaysItsReward) {
    StartStory(1, "maps/01_01.xml");
    // A recognisable score, to be found again in the registry as the level's result.
    ASSERT_EQ(Run("SummaryScore = 1234"), "");
    // The limit is two minutes of play; a level that never ends leaves the loop and fails on Ended
    // below. Killing before every step clears what the previous step brought, so the waves can
    // follow one another.
    for (int step = 0; step < 60 * 120 && Text("Ended") != "true"; ++step) {
        ASSERT_EQ(KillTheMonsters(), "");
        ASSERT_EQ(Step(), "");
        double progress = Number("GetProgress()");
        ASSERT_TRUE(progress >= 0 && progress <= 1) << progress;
    }
    EXPECT_EQ(Text("Ended"), "true");
    EXPECT_EQ(Number("GetProgress()"), 1);
    // The level ends with the kills equal to its total, so whatever adds monsters to a level has
    // to raise CurrentLevel.total as well.
    EXPECT_EQ(Number("Kills"), Number("CurrentLevel.total"));
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/storyreached"), 2);
    // The player starts with 300, the sum the test of the player's death finds untouched, and the
    // reward adds 160.
    EXPECT_EQ(shop->GetCash(), 300 + 160);
    if (StandIn()) {
        EXPECT_EQ(Number("#Summaries"), 1);
        EXPECT_EQ(Text("Summaries[1].died"), "false");
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/story/1"), 1234);
        EXPECT_EQ(Text("StoryPages[1]"), "welcome");
    }
    // The game keeps stepping after the end, and these steps must not produce a second summary.
    ASSERT_EQ(Steps(30), "");
    if (StandIn()) {
        EXPECT_EQ(Number("#Summaries"), 1) << "once";
    }
}

TEST_F(GameLogic, ThePlayersDeathEndsTheLevelAfterAPauseWithoutProgress) {
    StartStory(1, "maps/01_01.xml");
    ASSERT_EQ(Run("Player:SetHitPoints(0)"), "");
    ASSERT_EQ(Steps(30), "");
    EXPECT_NE(Text("Ended"), "true") << "the death plays first";
    // Together with the 30 steps before, this makes 1.5 s after the death; the end has to come
    // between 0.5 s and that point.
    ASSERT_EQ(Steps(60), "");
    EXPECT_EQ(Text("Ended"), "true");
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/storyreached"), 1);
    EXPECT_EQ(shop->GetCash(), 300);
    if (StandIn()) {
        EXPECT_EQ(Text("Summaries[1].died"), "true");
    }
}

TEST_F(GameLogic, SurvivalBringsMoreFamiliesAsTimeGoesOnAndNeverEndsByItself) {
    BuildGame(0);
    LoadLevel("maps/surv_mars.xml");
    ASSERT_EQ(g_console.Errors(), "");
    ASSERT_EQ(Run("seen = {}"), "");
    // One minute of play at 60 steps a second.
    for (int step = 0; step < 60 * 60; ++step) {
        ASSERT_EQ(Step(), "");
        // Every half second the types present are noted before the monsters are killed; the other
        // way round the list would miss them. Using the type as the key keeps each one once.
        if (step % 30 == 0) {
            ASSERT_EQ(Run(R"(
                local it = EntityManager:GetIterator()
                local e = it:GetNext()
                while e do
                    seen[e:GetType()] = true
                    e = it:GetNext()
                end)"),
                      "");
            ASSERT_EQ(KillTheMonsters(), "");
            // Health is topped up so that the player lasts the whole minute, as a death would end
            // the level for another reason than the one tested.
            if (game->state.player)
                game->state.player->hitPoints = 100;
        }
    }
    // pairs gives the keys in no fixed order, so they are sorted before being compared as one
    // string.
    ASSERT_EQ(Run("types = {} for t in pairs(seen) do table.insert(types, t) end table.sort(types)"), "");
    EXPECT_EQ(Text("table.concat(types, ' ')"), "1 2 3 4") << "the player and the tentaclers of the first minute";
    EXPECT_NE(Text("Ended"), "true");
    EXPECT_EQ(Number("GetProgress()"), 0);
    if (!IsNil("PickupsAdded")) {
        EXPECT_GE(Number("#PickupsAdded"), 2) << "something every 20 seconds";
    }
}

TEST_F(GameLogic, BothAimingModesCompleteTheirMission) {
    // The missions are generated before the level starts, so that type 89 is there to be
    // accomplished.
    missions->Generate();
    StartStory(1, "maps/01_01.xml");
    ASSERT_TRUE(missions->IsTypeActive(89)) << "the second mission of a new game";
    Vorn::g_registry->SetBool("/krellix/settings/autoaim", true);
    // The first game is dropped after the setting was changed, and the second start runs with
    // automatic aiming. The mission was still active after the first start, so it takes the second
    // to complete it.
    game = nullptr;
    StartStory(1, "maps/01_01.xml");
    EXPECT_FALSE(missions->IsTypeActive(89)) << "accomplished";
}

// The maps' trigger functions act once: a supply cache drops its pickups where it lies, an ambush brings a party
// from every side, and both ask to be removed.
TEST_F(GameLogic, TriggersActOnceWhereTheyLie) {
    StartStory(6, "maps/01_06.xml");
    // The trigger is kept in a global because the following calls are separate chunks and hand it
    // to the functions themselves.
    ASSERT_EQ(Run("cache = TriggerManager:Add(TriggerType.Circle, 'SupplyCache', 300, 200, 40)"), "");
    // Answering false is how a trigger function asks for its trigger to be removed.
    EXPECT_EQ(Text("SupplyCache(cache)"), "false");
    if (!IsNil("PickupsAdded")) {
        EXPECT_EQ(Number("#PickupsAdded"), 2);
        EXPECT_EQ(Number("PickupsAdded[1].x"), 300);
        EXPECT_EQ(Number("PickupsAdded[1].kind"), 11) << "health";
    }
    double total = Number("CurrentLevel.total");
    int before = game->state.entityManager->Count();
    // The ambush is given the same trigger. Its 8 monsters must also appear in the level's total,
    // or the kills would no longer match it at the end.
    EXPECT_EQ(Text("Ambush(cache)"), "false");
    EXPECT_EQ(game->state.entityManager->Count() - before, 8);
    EXPECT_EQ(Number("CurrentLevel.total"), total + 8);
}
