// Level loading: a map file read into the level's world, the level script run after it, the maps refused, and the
// post-load step that dresses the player and runs the first tick.
#include "game/level/GameManager.h"

#include "engine/base/RNG.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/world/Map.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/Obstacle.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/progression/Stats.h"
#include "game/trigger/Trigger.h"
#include "game/trigger/TriggerManager.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/support/LevelServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace KrellixAI;

using KrellixAI::Entity;

namespace {

// Puts the captured lines into a failure message, one per row, so a failed check shows what the
// level did say.
std::string Joined(SystemTest::ConsoleCapture& console) {
    std::string all;
    for (const std::string& line : console.Lines())
        all += line + "\n";
    return all;
}

// The game script of these tests: counts its ticks and answers the bought-weapons question from a global.
const char kGameLogic[] = "ticks = 0\n"
                          "boughtWeapons = 2\n"
                          "function Tick() ticks = ticks + 1 end\n"
                          "function CheckNumBoughtWeapons() return boughtWeapons end\n"
                          "function SetMapSize(w, h) mapSizeSeen = w .. 'x' .. h end\n";

// A map with every layer, a few elements that must be skipped, and a layer of an unknown name.
const char kGoodMap[] = R"(<map width="1000" height="700">
  <Layer name="background">
    <Image asset="floor_a.png" x="0" y="0"/>
    <Image asset="floor_b.png" x="512" y="0"/>
  </Layer>
  <Layer name="static">
    <Image asset="technical_05.png" x="40" y="50"/>
    <Image asset="vent.png" x="300" y="310" id="geiser"/>
  </Layer>
  <Layer name="colliders">
    <Obstacle type="circle" x="200" y="200" r="30"/>
    <Obstacle type="rectangle" x="400" y="100" ex="100" ey="0" p="20" id="ground"/>
    <Obstacle type="circle" x="600" y="600" r="10" id="Ground"/>
    <Obstacle type="polygon" x="1" y="1" r="5"/>
    <Obstacle type="circle" x="5" y="5"/>
    <Obstacle type="rectangle" x="5" y="5" ex="0" ey="0" p="3"/>
  </Layer>
  <Layer name="triggers">
    <Obstacle type="circle" x="500" y="500" r="40" id="OnDoor"/>
    <Obstacle type="rectangle" x="10" y="10" ex="0" ey="50" p="10" id="OnGate"/>
    <Obstacle type="circle" x="50" y="50" r="4"/>
  </Layer>
  <Layer name="decorations">
    <Obstacle type="circle" x="1" y="1" r="1"/>
  </Layer>
  <Layer name="spawn">
    <Obstacle id="north" x="500" y="20" r="15" type="circle"/>
    <Obstacle id="south" x="500" y="680" r="25"/>
  </Layer>
</map>
)";

// The level script: it runs after every layer, so it sees the spawn points; it makes the player.
const char kGoodScript[] = "local x, y, r = Map:GetSpawnData('south')\n"
                           "spawnSeen = r\n"
                           "EntityManager:Add(x, y, EntityType.Player)\n";

// Each test writes its maps and scripts to the host folder, builds a level with Build and loads
// from there through the mounted folders; loading comes in two steps, LoadMap and then
// OnLevelLoaded.
class LevelLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the writes below go into the folder it returns.
        folders = &MountLevelFolders();
        Vorn::g_registry->SetInt("/internal/storylevel", 0);
        Write("GameLogic.lua", kGameLogic);
        Write("maps/good.xml", kGoodMap);
        Write("maps/good.lua", kGoodScript);
    }
    // The level goes first, while the registry and the mounted files it may use are still there.
    void TearDown() override {
        game = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
    }

    // The name is joined to the folder as it is. Maps can be written until LoadMap reads them, but
    // GameLogic.lua must be there before Build, as the level runs it when constructed.
    void Write(const std::string& name, const std::string& text) { SystemTest::WriteHostFile(folders->app + name, text); }
    // Makes a fresh level, needed for each further map because a level takes one map only. The new
    // level exists before the old one is released by the assignment.
    void Build() {
        services = GameTest::LevelServices(nullptr, nullptr);
        game = new GameManager("GameLogic.lua", new KrellixAI::Stats(), services);
    }
    // Turns a global into text: nil becomes "nil" and a number its Lua spelling, so 25 reads as
    // "25". The pop leaves the stack as it was.
    std::string Global(const char* name) {
        lua_State* L = game->GetLua()->GetState();
        lua_getglobal(L, name);
        std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // The comparison adds 1 for each obstacle whose ground flag equals the argument, so the two
    // calls together cover all obstacles.
    int Obstacles(bool ground) {
        int count = 0;
        game->state.obstacleManager->GetObstacles().ForEach([&](Obstacle* o) { count += o->IsGround() == ground; });
        return count;
    }
    int Triggers() {
        int count = 0;
        game->state.triggerManager->GetTriggers().ForEach([&](Trigger*) { ++count; });
        return count;
    }

    const SystemTest::Folders* folders = nullptr;
    KrellixAI::Services services;   // outlives the level
    Vorn::SmartPtr<GameManager> game;
};

TEST_F(LevelLoading, AGoodMapFillsTheWorldThenRunsItsScript) {
    Build();
    SystemTest::ConsoleCapture console;
    ASSERT_TRUE(game->LoadMap("maps/good.xml"));
    EXPECT_EQ(game->state.map->mapWidth, 1000);
    EXPECT_EQ(game->state.map->mapHeight, 700);
    EXPECT_EQ(Global("mapSizeSeen"), "1000x700") << "the game script hears the size first";
    EXPECT_EQ(KrellixAI::AvoidMapBorders::s_mapSize.x, 1000.0f);
    EXPECT_EQ(KrellixAI::AvoidMapBorders::s_mapSize.y, 700.0f);
    // The bounds reach 566 beyond the map on every side: 0 - 566 = -566, 1000 + 566 = 1566 and 700
    // + 566 = 1266.
    const float bounds[4] = {-566, -566, 1566, 1266};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(game->state.worldBounds[i], bounds[i]) << i;

    EXPECT_EQ(game->state.map->backgroundImages.size(), 2u);
    // The vent with the id "geiser" is a static picture like the other and also brings the one
    // emitter checked next.
    EXPECT_EQ(game->state.map->staticObjects.size(), 2u);
    EXPECT_EQ(game->state.particleSystem->GetEmitters().size(), 1u) << "the geyser's steam";
    // Only an id of exactly "ground" lies on the ground; the polygon and the broken shapes add nothing.
    EXPECT_EQ(Obstacles(true), 1);
    // These are the circle of radius 30 and the one with the id "Ground", whose capital letter
    // keeps it from counting as ground.
    EXPECT_EQ(Obstacles(false), 2);
    EXPECT_EQ(Triggers(), 2) << "a trigger needs the name of its function";
    KrellixAI::Map::SpawnPoint north{};
    ASSERT_TRUE(game->state.map->GetSpawnData("north", &north));
    EXPECT_EQ(north.x, 500.0f);
    EXPECT_EQ(north.r, 15.0f);
    // The script asked for 'south', whose element has no type: a spawn point does not need one.
    EXPECT_EQ(Global("spawnSeen"), "25");
    ASSERT_NE(game->state.entityManager->GetPlayer(), nullptr) << "the script made the player";

    // Each skipped element says why.
    for (const char* lack : {"lacks r", "no edge", "lacks id"})
        EXPECT_TRUE(console.Contains(lack)) << lack << "\n" << Joined(console);

    // One map per world.
    EXPECT_FALSE(game->LoadMap("maps/good.xml"));
    EXPECT_EQ(game->state.map->backgroundImages.size(), 2u);
}

// The whole name must match, letter case included: "Tree.png" and "tree.png.png" come back
// unchanged, as does an empty name. The function is static, so no level is built.
TEST_F(LevelLoading, StaticPicturesBecomeTheirAnimationsOrOtherPictures) {
    const char* table[][2] = {
        {"technical_05.png", "technical_E.png"}, {"tree.png", "tree.ani"},
        {"ventilator_01.png", "ventilator.ani"}, {"technical_01.png", "technical_A.ani"},
        {"Tree.png", "Tree.png"},                {"tree.png.png", "tree.png.png"},
        {"rock.png", "rock.png"},                {"", ""},
    };
    for (const auto& row : table)
        EXPECT_STREQ(GameManager::SubstituteStaticPicture(row[0]), row[1]) << row[0];
}

TEST_F(LevelLoading, TheScriptOfAMapIsItsPathEndingInLua) {
    // The root element here is m and not map, so its name does not matter, only the width and
    // height.
    Write("maps/04_01.xml", "<m width=\"640\" height=\"480\"/>");
    Write("maps/04_01.lua", "levelScript = 'ran'");
    Build();
    ASSERT_TRUE(game->LoadMap("maps/04_01.xml"));
    EXPECT_EQ(Global("levelScript"), "ran");
    // No script beside the map: a console line, and the level still loads.
    Write("maps/noscript.xml", "<m width=\"640\" height=\"480\"/>");
    Build();
    EXPECT_TRUE(game->LoadMap("maps/noscript.xml"));
}

TEST_F(LevelLoading, ABrokenMapIsRefusedWithAConsoleLineAndAddsNothing) {
    Write("maps/notxml.xml", "<map width=\"100\" height=\"100\"><Layer name=\"spawn\">");
    Write("maps/nowidth.xml", "<map height=\"100\"><Layer name=\"spawn\"/></map>");
    Write("maps/zero.xml", "<map width=\"100\" height=\"0\"/>");
    Write("maps/negative.xml", "<map width=\"-5\" height=\"100\"/>");
    Write("maps/words.xml", "<map width=\"wide\" height=\"100\"/>");
    Write("maps/huge.xml", "<map width=\"2000000000\" height=\"100\"/>");
    Write("maps/empty.xml", "");
    // Each of these would run this script if it were taken.
    for (const char* name : {"notxml", "nowidth", "zero", "negative", "words", "huge", "empty", "gone"})
        Write(std::string("maps/") + name + ".lua", "scriptRan = true");
    // Three kinds of refusal: a path too short or null, a file that is absent or not whole XML,
    // and a size that is absent, not a positive number or too large. The width of 2000000000 fits
    // a 32-bit int, so being readable as a number is not enough.
    const struct {
        const char* path;
        const char* says;
    } cases[] = {
        {"maps/gone.xml", "missing or damaged"}, {"maps/notxml.xml", "missing or damaged"},
        {"maps/empty.xml", "missing or damaged"}, {"maps/nowidth.xml", "width and a height"},
        {"maps/zero.xml", "width and a height"},  {"maps/negative.xml", "width and a height"},
        {"maps/words.xml", "width and a height"}, {"maps/huge.xml", "width and a height"},
        {"ab", "too short"},                      {"", "too short"},
        {nullptr, "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "null");
        Build();
        // Captured after Build, so a line found here comes from LoadMap.
        SystemTest::ConsoleCapture console;
        EXPECT_FALSE(game->LoadMap(c.path));
        EXPECT_TRUE(console.Contains(c.says)) << Joined(console);
        // A width of 0, untouched bounds and an unrun script show that the refusal comes before
        // the level is changed.
        EXPECT_EQ(game->state.map->mapWidth, 0);
        // This is the largest float, so until a map sets the bounds the right edge limits nothing.
        EXPECT_EQ(game->state.worldBounds[2], 3.4028235e38f) << "no bounds set";
        EXPECT_EQ(Global("scriptRan"), "nil");
        EXPECT_FALSE(game->state.mapLoaded);
    }
}

TEST_F(LevelLoading, AMapLargerThanTheSteeringGridLoadsWithAWarning) {
    // A side of 2826 loads without a warning, one of 4000 with it; the warning refuses nothing,
    // and the bound is still 4000 + 566 = 4566.
    Write("maps/wide.xml", "<map width=\"4000\" height=\"2826\"/>");
    Write("maps/edge.xml", "<map width=\"2826\" height=\"2826\"/>");
    Build();
    {
        // The block ends this capture before the next level is built, so its lines do not mix with
        // those of the second.
        SystemTest::ConsoleCapture console;
        ASSERT_TRUE(game->LoadMap("maps/edge.xml"));
        EXPECT_FALSE(console.Contains("steering grid")) << Joined(console);
    }
    Build();
    SystemTest::ConsoleCapture console;
    ASSERT_TRUE(game->LoadMap("maps/wide.xml"));
    EXPECT_TRUE(console.Contains("larger than the steering grid")) << Joined(console);
    EXPECT_EQ(game->state.worldBounds[2], 4566.0f);
}

TEST_F(LevelLoading, ALowEndDeviceGetsTheGeyserPictureButNoEmitter) {
    Vorn::g_registry->SetBool("/internal/reduvero", true);
    Build();
    ASSERT_TRUE(game->LoadMap("maps/good.xml"));
    EXPECT_EQ(game->state.map->staticObjects.size(), 2u);
    EXPECT_TRUE(game->state.particleSystem->GetEmitters().empty());
}

TEST_F(LevelLoading, AfterTheScriptThePlayerIsDressedAndTheFirstTickRuns) {
    Build();
    ASSERT_TRUE(game->LoadMap("maps/good.xml"));
    EXPECT_EQ(Global("ticks"), "0");
    ASSERT_TRUE(game->OnLevelLoaded());
    Entity* player = game->state.entityManager->GetPlayer();
    EXPECT_EQ(game->state.player, player);
    // The level holds the two overlays weakly and Lock gives null once they are gone, which is
    // what the last checks see after the player is removed.
    ASSERT_NE(game->state.shieldEffect.Lock().Get(), nullptr);
    ASSERT_NE(game->state.rageEffect.Lock().Get(), nullptr);
    EXPECT_EQ(game->state.shieldEffect.Lock()->owner, player);
    EXPECT_FALSE(game->state.shieldEffect.Lock()->IsActive());
    EXPECT_FALSE(game->state.rageEffect.Lock()->IsActive());
    EXPECT_EQ(Global("ticks"), "1");
    EXPECT_FALSE(game->guide.shown[6]) << "two weapons: page 7 still to come";

    // The overlays go with the player.
    game->state.entityManager->RemoveEntity(player);
    EXPECT_EQ(game->state.shieldEffect.Lock().Get(), nullptr);
    EXPECT_EQ(game->state.rageEffect.Lock().Get(), nullptr);
}

TEST_F(LevelLoading, TheHudCountsItemsOnlyWhereThePadsShowNoButtonsAndTheMenuHearsOfTheSecondPad) {
    struct Menu : KrellixAI::GameplayMenu {
        int tutorialVisibilityCalls = 0;
        void SetXperiaTutorialVisible() override { ++tutorialVisibilityCalls; }
    };
    // The counters are hidden only when there are pads and touch mode is on; each of the two alone
    // leaves them shown.
    const struct {
        bool pads;
        bool touchMode;
        bool countersShown;
    } cases[] = {{false, true, true}, {false, false, true}, {true, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pads) + " " + std::to_string(c.touchMode));
        Build();
        Menu menu;
        game->state.menuInGame = &menu;
        if (c.pads)
            game->state.touchControls = std::make_unique<KrellixAI::GameplayPads>();
        game->state.touchMode = c.touchMode;
        ASSERT_NE(game->state.hud, nullptr);
        // Starts from the opposite of the expected value, so the check passes only if loading the
        // level writes it.
        game->state.hudFeed.itemCountersShown = !c.countersShown;
        ASSERT_TRUE(game->LoadMap("maps/good.xml"));
        ASSERT_TRUE(game->OnLevelLoaded());
        EXPECT_EQ(game->state.hudFeed.itemCountersShown, c.countersShown);
        EXPECT_EQ(menu.tutorialVisibilityCalls, 1);
        // The menu ends with this pass of the loop while the level lives on until the next Build
        // or TearDown, so the pointer must not stay.
        game->state.menuInGame = nullptr;
    }
}

TEST_F(LevelLoading, OneBoughtWeaponSkipsPageSevenForThisLevelOnly) {
    // Only the number 1 marks page 7 as shown. The string '1' does not, though Lua would convert
    // it, and nil or an error raised in the function also leave the page to come.
    const struct {
        const char* answer;
        bool skipped;
    } cases[] = {{"1", true}, {"2", false}, {"'1'", false}, {"nil", false}, {"error('broken')", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Build();
        // Replaces the function that GameLogic.lua defined when the level was built; the row "1"
        // gives "function CheckNumBoughtWeapons() return 1 end".
        game->GetLua()->RunString((std::string("function CheckNumBoughtWeapons() return ") + c.answer + " end").c_str());
        ASSERT_TRUE(game->LoadMap("maps/good.xml"));
        ASSERT_TRUE(game->OnLevelLoaded());
        EXPECT_EQ(game->guide.shown[6], c.skipped);
        // An error leaves a message on the Lua stack in place of the answer, so the failing row
        // has to pop as well.
        EXPECT_EQ(lua_gettop(game->GetLua()->GetState()), 0) << "the answer is popped";
        // The key counts pages from 1 and shown from 0, so both mean page 7.
        bool stored = false;
        EXPECT_FALSE(Vorn::g_registry->TryGetBool("/krellix/tutorial/7", &stored)) << "nothing is stored";
    }
}

TEST_F(LevelLoading, AShieldLevelOutsideItsTableUsesTheNearestOne) {
    // Levels 0 to 3 are in the table. 4 and 99 are above it and take 3, -1 is below it and takes
    // 0; these warn, and the shield is made all the same.
    const struct {
        int level;
        bool warned;
    } cases[] = {{0, false}, {3, false}, {4, true}, {99, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", c.level);
        Build();
        ASSERT_TRUE(game->LoadMap("maps/good.xml"));
        SystemTest::ConsoleCapture console;
        ASSERT_TRUE(game->OnLevelLoaded());
        EXPECT_EQ(console.Contains("shield level"), c.warned) << Joined(console);
        EXPECT_NE(game->state.shieldEffect.Lock().Get(), nullptr);
    }
}

TEST_F(LevelLoading, ALevelWithoutAPlayerIsRefused) {
    Write("maps/empty_level.xml", "<map width=\"640\" height=\"480\"/>");
    // The script adds an entity that is not the player, so the world is not empty and the refusal
    // is about the player alone.
    Write("maps/empty_level.lua", "EntityManager:Add(100, 100, EntityType.OctopusSimple)");
    Build();
    // LoadMap does not look for a player; that check comes in OnLevelLoaded, before the first
    // tick.
    ASSERT_TRUE(game->LoadMap("maps/empty_level.xml"));
    SystemTest::ConsoleCapture console;
    EXPECT_FALSE(game->OnLevelLoaded());
    EXPECT_TRUE(console.Contains("no player")) << Joined(console);
    EXPECT_EQ(game->state.player, nullptr);
    EXPECT_EQ(Global("ticks"), "0") << "no tick for a level that cannot be played";
}

// The demo level of the content: every element taken, the player where its spawn point is, a first wave queued.
TEST_F(LevelLoading, TheDemoLevelLoadsWithItsPlayerInTheMiddle) {
    for (const char* name : {"maps/demo.xml", "maps/demo.lua"}) {
        // Binary, so that the files arrive byte for byte; an absent file stops the test at once.
        std::ifstream in(std::string(CONTENT_DATA_DIR) + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        Write(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    // The game script's level engine as far as the demo uses it: the player at its spawn point, the waves queued.
    Write("GameLogic.lua", std::string(kGameLogic) + R"(
        function StoryLevel(level)
            Map:SetType(level.mapType)
            local x, y = Map:GetSpawnData('player')
            EntityManager:Add(x, y, EntityType.Player)
            for _, wave in ipairs(level.waves) do
                for _, group in ipairs(wave.groups) do
                    local gx, gy = Map:GetSpawnData(group[3])
                    for _ = 1, group[2] do EntityManager:AddDelayed(gx, gy, group[1]) end
                end
                EntityManager:SpawnTickFinished()
            end
        end)");
    Build();
    SystemTest::ConsoleCapture console;
    ASSERT_TRUE(game->LoadMap("maps/demo.xml"));
    ASSERT_TRUE(game->OnLevelLoaded());
    for (const std::string& line : console.Lines())
        EXPECT_EQ(line.find("GameManager"), std::string::npos) << line;
    EXPECT_EQ(game->state.map->type, KrellixAI::Map::Mars);
    EXPECT_EQ(Obstacles(false), 5);
    EXPECT_EQ(Obstacles(true), 1) << "the crater one walks over and shoots across";
    EXPECT_EQ(game->state.map->backgroundImages.size(), 4u);
    EXPECT_EQ(game->state.map->staticObjects.size(), 9u) << "all but the tree, whose animation is not in this folder";
    EXPECT_EQ(game->state.particleSystem->GetEmitters().size(), 1u) << "the geyser's steam";
    EXPECT_EQ(Triggers(), 1);
    ASSERT_NE(game->state.player, nullptr);
    // This is where the map's 'player' point lies, as StoryLevel passes it on unchanged.
    EXPECT_EQ(game->state.player->x, 640.0f);
    EXPECT_EQ(game->state.player->y, 448.0f);
    EXPECT_EQ(game->state.entityManager->GetSpawnGroups().size(), 1u) << "the first wave waits for its delay";
    // The outpost's function is there, so the trigger does not stay armed on an error.
    lua_State* L = game->GetLua()->GetState();
    lua_getglobal(L, "OnDemoOutpost");
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
}

} // namespace
