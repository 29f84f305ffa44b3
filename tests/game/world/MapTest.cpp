// The map: camera clamping, spawn points, map types with their tiles, music and bookkeeping, the tile layout of
// the map's own MT19937, static objects and the script's "SetMapSize".

#include "tests/game/world/WorldTestSupport.h"
#include "tests/support/AssetTestFiles.h"

#include "game/world/IsoSetAnim.h"

#include "engine/application/AssetDict.h"
#include "game/world/Map.h"

#include "engine/system/Registry.h"

#include <gtest/gtest.h>

#include <random>

using namespace KrellixAI;
using namespace VornTest;

namespace {

// Exercises one Map per test, driven both by direct C++ calls and by Lua chunks that reach the
// same object through the global Map. The fixture gives every test a fresh Lua state, registry and
// asset dictionary, and image files exist only where a test writes them. Music and timed events go
// through two callbacks into plain vectors, so what the map asks for can be compared without any
// sound. Order matters in most tests: tile images come first, then size and type, and only then
// the look at the grid, since the grid is derived from all three.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_assetDict = new Vorn::AssetDict;
        Vorn::g_registry = new Vorn::Registry;
        lua = new Vorn::Lua;
        lua->OpenLibs(Vorn::Lua::kLibBase);
        map = new Map(lua);
        // Both callbacks capture the fixture, so they may only run while music and events exist.
        map->SetMusicPlayer([this](const Vorn::NarrowString& f) { music.push_back(f); });
        map->SetTimedEventStarter([this](const Vorn::NarrowString& e) { events.push_back(e); });
    }
    void TearDown() override {
        // Torn down in the reverse order of SetUp, the map before the Lua state it was built on.
        map = nullptr;
        lua = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::g_assetDict = nullptr;
        // The scale is static and shared by all renderables, so a value left behind by one test
        // would change the camera and grid numbers of the next.
        Renderable::s_gameScale = 1.0f;
    }
    void Run(const std::string& code) {
        // Clearing the stack first puts the results of this chunk at index 1 and up, and
        // LUA_MULTRET keeps them all, so callers can use lua_gettop as the number of results. A
        // failed ASSERT here only leaves Run, and the calling test goes on.
        lua_settop(lua->state, 0);
        ASSERT_EQ(luaL_loadstring(lua->state, code.c_str()), 0);
        ASSERT_EQ(lua_pcall(lua->state, 0, LUA_MULTRET, 0), 0) << lua_tostring(lua->state, -1);
    }
    void TilePngs(int w, int h) {
        // Every variant gets the same size, since the grid tests divide the scaled map size by the
        // size of a tile.
        for (const char* name : {"gfx/background_01.png", "gfx/background_02.png", "gfx/background_03.png",
                                 "gfx/m_background_01a.png", "gfx/m_background_02a.png", "gfx/bg_ship_01.png",
                                 "gfx/bg_ship_02.png", "gfx/bg_ice_01.png", "gfx/bg_ice_02.png", "gfx/bg_ice_03.png"})
            files.Png(name, w, h);
    }

    WorldTest::WorldFiles files;
    ConsoleCapture console;
    Vorn::SmartPtr<Vorn::Lua> lua;
    Vorn::SmartPtr<Map> map;
    std::vector<std::string> music, events;
};

// The expected camera is position times scale minus half the view (512 and 300), raised to 0 and
// then lowered to scaled map size minus view. The upper bound comes last: on the 1000 wide map, x
// 0 gives -512, then 0, then 1000 - 1024 = -24. At scale 2, x 600 gives 1200 - 512 = 688.
TEST_F(MapTest, CameraCentresAndClampsToTheMap) {
    const struct {
        int mapW, mapH;
        float scale;
        float x, y;
        int cx, cy;
    } cases[] = {
        {1000, 800, 1.0f, 500, 400, -24, 100},   // narrower than the view: the right edges meet
        {1000, 800, 1.0f, 0, 0, -24, 0},
        {1000, 800, 1.0f, 5000, 5000, -24, 200},
        {1000, 500, 1.0f, 0, 0, -24, -100},    // shorter than the view: the bottom edges meet
        {4000, 4000, 1.0f, 600.9f, 400.9f, 88, 100},  // truncated before scaling
        {4000, 4000, 2.0f, 600, 400, 688, 500},
        {4000, 4000, 1.0f, -50, -50, 0, 0},
        {4000, 4000, 2.0f, 10, 10, 0, 0},     // near the top-left corner: the view starts at the map's corner
    };
    map->SetViewSize(1024, 600);
    for (const auto& c : cases) {
        Renderable::s_gameScale = c.scale;
        map->SetMapSize(c.mapW, c.mapH);
        map->MoveCamera(c.x, c.y);
        EXPECT_EQ(map->camera[0], c.cx) << c.x << "," << c.y;
        EXPECT_EQ(map->camera[1], c.cy) << c.x << "," << c.y;
    }
    // The last row leaves the scale at 2. Back at 1 the script call must give 1000 - 512 = 488 and
    // 1000 - 300 = 700.
    Renderable::s_gameScale = 1.0f;
    map->SetMapSize(4000, 4000);
    Run("Map:MoveCamera(1000, 1000)");
    EXPECT_EQ(map->camera[0], 488);
    EXPECT_EQ(map->camera[1], 700);
}

TEST_F(MapTest, SpawnPointsFirstOfANameWins) {
    map->AddSpawnPoint("door", 1, 2, 3);
    map->AddSpawnPoint("door", 9, 9, 9);
    // The three numbers come back as separate results in the order they were added, so the second
    // "door" with its nines would show at index 1 as well as 3.
    Run("return Map:GetSpawnData('door')");
    ASSERT_EQ(lua_gettop(lua->state), 3);
    EXPECT_EQ(lua_tonumber(lua->state, 1), 1);
    EXPECT_EQ(lua_tonumber(lua->state, 3), 3);
    Run("return Map:GetSpawnData('window')");
    EXPECT_EQ(lua_gettop(lua->state), 0) << "no results for an unknown name";
}

TEST_F(MapTest, LuaClassAndTypeTable) {
    Run("return MapType.Mars, MapType.Moon, MapType.Spaceship, MapType.Ice, tostring(Map)");
    EXPECT_EQ(lua_tonumber(lua->state, 1), 0);
    EXPECT_EQ(lua_tonumber(lua->state, 4), 3);
    // rfind with position 0 can only match at the start, so this is a prefix test. The rest of the
    // text is left open.
    EXPECT_EQ(std::string(lua_tostring(lua->state, 5)).rfind("Map (", 0), 0u);
}

TEST_F(MapTest, MusicAndSurvivalBookkeepingPerType) {
    TilePngs(16, 16);
    // A story level of 1 selects music by type and writes neither world nor event. A level of 0
    // selects the one survival track for all four known types and numbers the world, and an
    // unknown type such as 7 leaves everything untouched.
    const struct {
        int type;
        int story;
        const char* music;
        int world;        // -1: not written
        const char* event;
    } cases[] = {
        {Map::Mars, 1, "story-mars.ogg", -1, nullptr},
        // Moon maps play the UFO track and Spaceship maps the moon track: the game's own pairing.
        {Map::Moon, 1, "story-ufo.ogg", -1, nullptr},
        {Map::Spaceship, 1, "story-moon.ogg", -1, nullptr},
        {Map::Ice, 1, "story-ice.ogg", -1, nullptr},
        {Map::Moon, 0, "survival.ogg", 1, "Survival Moon"},
        {Map::Mars, 0, "survival.ogg", 2, "Survival Mars"},
        {Map::Spaceship, 0, "survival.ogg", 3, "Survival UFO"},
        {Map::Ice, 0, "survival.ogg", 4, nullptr},
        {7, 0, nullptr, -1, nullptr},
    };
    for (const auto& c : cases) {
        // The map is kept from row to row but the registry is not, otherwise the survival world
        // written by one row would still be found by the next.
        Vorn::g_registry = new Vorn::Registry;
        Vorn::g_registry->SetInt("/internal/storylevel", c.story);
        music.clear();
        events.clear();
        // The added ".7" makes the script pass a fraction, for example 2.7, which must arrive as
        // type 2: truncated, not rounded.
        Run("Map:SetType(" + std::to_string(c.type) + ".7)");
        EXPECT_EQ(map->type, c.type);
        EXPECT_TRUE(music.empty()) << "SetType runs on the loading thread: the music waits for the main thread";
        // The music is checked on both sides of this call. Events are looked at only after it, so
        // the test does not fix which of the two calls starts them.
        map->Update(0.016f);
        EXPECT_EQ(music, c.music ? std::vector<std::string>{c.music} : std::vector<std::string>{}) << c.type;
        EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.type;
        // The -1 has to survive the lookup when the key is absent, which is how rows without a
        // world match.
        int world = -1;
        Vorn::g_registry->TryGetInt("/internal/survivalworld", &world);
        EXPECT_EQ(world, c.world) << c.type << " story " << c.story;
    }
}

// The listener is called from within SetType, with no Update needed, and gets numbers outside the
// type table unchanged, here 12.
TEST_F(MapTest, TheTypeListenerHearsEveryType) {
    std::vector<int> heard;
    map->SetTypeListener([&heard](int type) { heard.push_back(type); });
    Run("Map:SetType(MapType.Ice) Map:SetType(12)");
    EXPECT_EQ(heard, (std::vector<int>{3, 12}));
}

// The tile variants are the map generator's outputs in column order, seeded with 0 every time.
TEST_F(MapTest, TileLayoutFollowsMt19937SeededWithZero) {
    TilePngs(16, 8);
    map->SetMapSize(64, 24); // 4 columns x 3 rows
    // The 9 stands for any unknown type, for which each cell must be variant 0.
    for (int type : {int(Map::Mars), int(Map::Moon), int(Map::Spaceship), int(Map::Ice), 9}) {
        map->SetType(type);
        ASSERT_EQ(map->tileColumns, 4);
        ASSERT_EQ(map->tileRows, 3);
        // Restarted for each type because the map reseeds too. A generator that ran on from the
        // previous type would fail from the second type onward.
        std::mt19937 reference(0);
        for (std::size_t cell = 0; cell < map->tileVariants.size(); ++cell) {
            // Exactly one output is used per cell. For Mars the low four bits decide: 0 and 1 give
            // variant 2, 2 to 8 give variant 1, and 9 to 15 give variant 0, so the shares are 2, 7
            // and 7 out of 16.
            uint32_t r = reference();
            int expected = type == Map::Mars ? ((r & 15) <= 1 ? 2 : (r & 15) <= 8 ? 1 : 0)
                         : type == Map::Moon || type == Map::Spaceship ? int(r & 1)
                         : type == Map::Ice ? int(r % 3) : 0;
            ASSERT_EQ(map->tileVariants[cell], expected) << "type " << type << " cell " << cell;
        }
    }
    map->SetType(Map::Mars);
    std::vector<uint8_t> first = map->tileVariants;
    map->SetType(Map::Mars);
    EXPECT_EQ(map->tileVariants, first) << "the same type and size give the same layout";
}

TEST_F(MapTest, GridSizeFollowsTheScaledMapAndTile0) {
    TilePngs(256, 128);
    Renderable::s_gameScale = 1.5f;
    map->SetMapSize(1000, 100);
    map->SetType(Map::Ice);
    EXPECT_EQ(map->tileColumns, 6) << "W = 1500: columns at 0, 256, ..., 1280";
    // The scaled height is 150, so rows start at 0 and 128. Partly covered tiles count, which
    // rounds both divisions up.
    EXPECT_EQ(map->tileRows, 2);
}

TEST_F(MapTest, ASizeChangeAfterSetTypeRebuildsTheVariants) {
    TilePngs(16, 16);
    map->SetMapSize(32, 32);
    map->SetType(Map::Moon);
    ASSERT_EQ(map->tileVariants.size(), 4u);
    // No second SetType follows, so the new size alone must rebuild the grid: 160 / 16 = 10
    // columns and 64 / 16 = 4 rows. The first cell again uses the first output of a generator
    // seeded with 0.
    map->SetMapSize(160, 64);
    EXPECT_EQ(map->tileColumns, 10);
    EXPECT_EQ(map->tileRows, 4);
    EXPECT_EQ(map->tileVariants.size(), 40u);
    std::mt19937 reference(0);
    EXPECT_EQ(map->tileVariants[0], reference() & 1);
}

// With no tile image there is no tile size to divide by, so the grid stays empty although the map
// has a size and a known type.
TEST_F(MapTest, WithoutTilesThereIsNoGrid) {
    map->SetMapSize(100, 100);
    map->SetType(Map::Mars); // no tile images in the packages
    EXPECT_EQ(map->tileColumns, 0);
    EXPECT_TRUE(map->tileVariants.empty());
}

TEST_F(MapTest, SetMapSizeCallsTheScript) {
    // The function stores its arguments in a global, which outlives the stack clearing done by the
    // next Run.
    Run("function SetMapSize(w, h) seen = w .. 'x' .. h end");
    map->SetMapSize(300, 200);
    Run("return seen");
    EXPECT_STREQ(lua_tostring(lua->state, 1), "300x200");

}

// A script without a working "SetMapSize" is told of once per state, however often the map is sized, and the
// size still applies.
TEST_F(MapTest, ABrokenSetMapSizeIsReportedOnceAndLeavesTheStackAsItWas) {
    const struct {
        const char* what;
        const char* script;
        const char* line;
    } cases[] = {
        {"raising", "function SetMapSize() error('boom') end", "boom"},
        {"missing", "SetMapSize = nil", "no function SetMapSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The report is given once per Lua state, so each case needs its own state, and a new map
        // bound to it.
        lua = new Vorn::Lua;
        lua->OpenLibs(Vorn::Lua::kLibBase);
        map = new Map(lua);
        Run(c.script);
        lua_settop(lua->state, 0);
        console.lines.clear();
        // Three different sizes show that the size still changes after the call has failed and
        // been reported.
        for (int size = 1; size <= 3; ++size) {
            map->SetMapSize(size, size);
            EXPECT_EQ(lua_gettop(lua->state), 0) << "the error text is not left on the stack";
            EXPECT_EQ(map->mapWidth, size);
        }
        int reports = 0;
        for (const std::string& line : console.lines)
            reports += line.find(c.line) != std::string::npos;
        EXPECT_EQ(reports, 1) << console.All();
    }
}

// The name's ending picks the kind. A png name becomes an iso set when a file of that stem with
// the isoset ending exists, as for rock, and a plain image otherwise. Names ending in "ani" become
// animations.
TEST_F(MapTest, StaticObjectKinds) {
    files.Png("gfx/assets/plain.png", 4, 4);
    files.Write("gfx/assets/rock.isoset", WorldTest::IsoSetBytes("", "", 0, 0, {}));
    files.Write("gfx/assets/broken.isoset", WorldTest::IsoSetBytes("e", "b", 0, 0, {}, 5));
    files.Write("gfx/assets/flameani", "<a><frame image='rock.png' time='100'/></a>");
    map->AddStaticObject("plain.png", 1, 2);
    map->AddStaticObject("rock.png", 3, 4);
    map->AddStaticObject("flameani", 5, 6);   // "ani" without a dot is an animation too
    map->AddStaticObject("ab", 0, 0);         // too short to have an ending: skipped
    map->AddStaticObject("broken.png", 0, 0); // refused set: skipped
    // Five names go in and two are skipped, so the later indices follow the accepted objects, not
    // the calls.
    ASSERT_EQ(map->staticObjects.size(), 3u);
    EXPECT_FALSE(map->staticObjects[0]->IsIsoSet());
    // The static_cast is unchecked, so IsIsoSet has to be tested first to know which of the two
    // classes the object is.
    EXPECT_TRUE(static_cast<Map::StaticObjectSurface*>(map->staticObjects[0].get())->image);
    ASSERT_TRUE(map->staticObjects[1]->IsIsoSet());
    ASSERT_TRUE(map->staticObjects[2]->IsIsoSet());
    auto* anim = static_cast<Map::StaticObjectIsoSet*>(map->staticObjects[2].get())->set.Get();
    EXPECT_NE(dynamic_cast<IsoSetAnim*>(anim), nullptr);
    EXPECT_EQ(map->staticObjects[2]->x, 5.0f);
    EXPECT_TRUE(console.Contains("\"ab\"")) << console.All();
    // The object was added as broken.png, so the isoset name in the message shows which file was
    // tried.
    EXPECT_TRUE(console.Contains("broken.isoset")) << console.All();
}

} // namespace
