// The campaign and the survival maps: every map file in the map format, numbered as the game starts them, and
// every level's script played for a while, and to its end, without a script error.
#include "ScriptTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ScriptTests;

namespace {

struct MapFile {
    std::string path;   // "maps/<name>.xml"
    int storyLevel;     // 0 for survival
};

// Story level n is maps/WW_LL.xml (twenty levels a world); the survival maps are named surv_*.
std::vector<MapFile> MapFiles() {
    std::vector<MapFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(CONTENT_DATA_DIR "/maps")) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".xml" || name.rfind("demo", 0) == 0)
            continue;
        int world = 0, level = 0;
        int story = std::sscanf(name.c_str(), "%2d_%2d.xml", &world, &level) == 2 ? (world - 1) * 20 + level : 0;
        files.push_back(MapFile{"maps/" + name, story});
    }
    std::sort(files.begin(), files.end(), [](const MapFile& a, const MapFile& b) { return a.path < b.path; });
    return files;
}

class Levels : public ScriptLevel {
protected:
    // Each sampled story level, with the weapons its predecessors' rewards buy, won standing within four minutes.
    void ExpectAStandingPlayerWins(std::initializer_list<int> sampled);
};

} // namespace

TEST(LevelFiles, TheStoryHasSixtyOneLevelsAndTheFourSurvivalMaps) {
    std::set<int> story;
    std::set<std::string> survival;
    for (const MapFile& file : MapFiles()) {
        if (file.storyLevel)
            story.insert(file.storyLevel);
        else
            survival.insert(file.path);
        EXPECT_TRUE(std::filesystem::exists(CONTENT_DATA_DIR "/" + file.path.substr(0, file.path.size() - 3) + "lua"))
            << file.path << " has its script";
    }
    EXPECT_EQ(story.size(), 61u);
    EXPECT_EQ(*story.begin(), 1);
    EXPECT_EQ(*story.rbegin(), 61) << "the bonus level maps/04_01.xml";
    EXPECT_EQ(survival, (std::set<std::string>{"maps/surv_ice.xml", "maps/surv_mars.xml", "maps/surv_moon.xml",
                                                "maps/surv_ship.xml"}));
}

// The pictures the art generator makes for the maps, as the level loader names them: "isoset <picture>",
// "isoanim <name>.ani" and "image gfx/assets/<picture>@linear" lines of its list.
std::set<std::string> MapPictures() {
    std::set<std::string> pictures;
    std::ifstream in(ART_NAMES);
    std::string kind, name;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (!(words >> kind >> name))
            continue;
        if (kind == "isoset" || kind == "isoanim")
            pictures.insert(name);
        else if (kind == "image" && name.rfind("gfx/assets/", 0) == 0)
            pictures.insert(name.substr(11, name.size() - 11 - 7));
    }
    return pictures;
}

// How far outside its map a wall along an edge may reach.
constexpr float kWall = 200;

// The map format: a root with its size in range, named layers, and in them only the elements and attributes the
// loader reads; every picture a map places is one the art generator makes.
TEST(LevelFiles, EveryMapHasTheMapFormat) {
    const std::set<std::string> pictures = MapPictures();
    ASSERT_GT(pictures.size(), 20u);
    Vorn::VfsInit();
    MountContent();
    for (const MapFile& file : MapFiles()) {
        SCOPED_TRACE(file.path);
        Vorn::SmartPtr<Vorn::Xml> xml = Vorn::Xml::CreateFromFile(file.path.c_str());
        ASSERT_TRUE(xml);
        Vorn::XmlIt root = xml->GetRoot();
        int width = 0, height = 0;
        ASSERT_TRUE(root.GetAttribute("width", &width) && root.GetAttribute("height", &height));
        EXPECT_TRUE(width >= 640 && width <= 2826 && height >= 400 && height <= 2826) << width << " x " << height;
        std::set<std::string> spawns;
        for (Vorn::XmlIt layer(root, nullptr); layer.IsValid(); layer.Next()) {
            ASSERT_STREQ(layer.GetName(), "Layer");
            std::string name = layer.GetAttribute("name") ? layer.GetAttribute("name") : "";
            ASSERT_TRUE(name == "spawn" || name == "triggers" || name == "colliders" || name == "static" ||
                        name == "background")
                << name;
            for (Vorn::XmlIt item(layer, nullptr); item.IsValid(); item.Next()) {
                bool image = name == "static" || name == "background";
                ASSERT_STREQ(item.GetName(), image ? "Image" : "Obstacle");
                float x = -1, y = -1, r = -1;
                EXPECT_TRUE(item.GetAttribute("x", &x) && item.GetAttribute("y", &y));
                std::string type = item.GetAttribute("type") ? item.GetAttribute("type") : "";
                if (name == "colliders" && type == "rectangle") {
                    // The walls along the edges start outside the map.
                    float ex = 0, ey = 0, p = 0;
                    EXPECT_TRUE(item.GetAttribute("ex", &ex) && item.GetAttribute("ey", &ey) &&
                                item.GetAttribute("p", &p) && p > 0);
                    EXPECT_TRUE(x >= -kWall && x <= width + kWall && y >= -kWall && y <= height + kWall)
                        << x << ", " << y;
                    continue;
                }
                EXPECT_TRUE(x >= 0 && x <= width && y >= 0 && y <= height) << x << ", " << y;
                if (image) {
                    const char* asset = item.GetAttribute("asset");
                    ASSERT_TRUE(asset);
                    EXPECT_EQ(pictures.count(asset), 1u) << asset;
                    continue;
                }
                if (type == "circle" || name == "spawn") {
                    EXPECT_TRUE(item.GetAttribute("r", &r) && r >= 0);
                }
                else {
                    EXPECT_EQ(type, "rectangle");
                }
                if (name == "spawn") {
                    ASSERT_TRUE(item.GetAttribute("id"));
                    spawns.insert(item.GetAttribute("id"));
                }
                if (name == "triggers") {
                    EXPECT_TRUE(item.HasAttribute("id", false)) << "a trigger names its function";
                }
            }
        }
        EXPECT_EQ(spawns.count("player"), 1u) << "where the player starts";
    }
    Vorn::VfsShutdown();
}

// The view stops at the map's edges, so the map is closed there: a wall just outside every edge and corner, none
// reaching onto the map where the player may stand (the program keeps its centre 10 units inside), and every spawn
// point wholly on the map.
TEST_F(Levels, EveryMapIsWalledJustOutsideItsEdges) {
    for (const MapFile& file : MapFiles()) {
        SCOPED_TRACE(file.path);
        BuildGame(file.storyLevel);
        LoadLevel(file.path);
        const float w = float(game->state.map->mapWidth), h = float(game->state.map->mapHeight);
        auto walled = [&](float x, float y) {
            return !game->state.obstacleManager->QueryCircle({x, y}, 1)->results.empty();
        };
        for (int k = 0; k <= 64; ++k) {
            const float x = w * float(k) / 64, y = h * float(k) / 64;
            EXPECT_TRUE(walled(x, -20) && walled(x, h + 20)) << "beyond the top and bottom at x " << x;
            EXPECT_TRUE(walled(-20, y) && walled(w + 20, y)) << "beyond the left and right at y " << y;
            const float px = std::clamp(x, 10.0f, w - 10), py = std::clamp(y, 10.0f, h - 10);
            EXPECT_FALSE(game->IsBlockedByObstacle({px, 10}) || game->IsBlockedByObstacle({px, h - 10}))
                << "the player stands on the top and bottom edges at x " << px;
            EXPECT_FALSE(game->IsBlockedByObstacle({10, py}) || game->IsBlockedByObstacle({w - 10, py}))
                << "the player stands on the left and right edges at y " << py;
        }
        EXPECT_TRUE(walled(-20, -20) && walled(w + 20, -20) && walled(-20, h + 20) && walled(w + 20, h + 20))
            << "the corners";
        ASSERT_EQ(Run("for _, name in ipairs({ 'player', 'north', 'south', 'east', 'west', 'northeast', 'northwest',\n"
                      "                           'southeast', 'southwest' }) do\n"
                      "  local x, y, r = Map:GetSpawnData(name)\n"
                      "  if x then assert(x - r >= 0 and y - r >= 0 and x + r <= MapW and y + r <= MapH, name) end\n"
                      "end"),
                  "");
        game = nullptr;
    }
}

// Monsters of the families that walk, roll, swim and fly, one from every spawn point, with the player held in a
// corner of a Mars, a spaceship and the largest map: each comes into the smallest view (480 x 320 world units at
// scale 1, which the camera stops at that corner) within 45 seconds, and none ever leaves the map, where the view
// never goes (a rolling squeezer's dash ends at the wall; the border push turns the others).
TEST_F(Levels, MonstersFromEverySpawnPointComeIntoViewAndStayOnTheMap) {
    for (const char* map : {"maps/01_01.xml", "maps/03_01.xml", "maps/surv_ice.xml"}) {
        SCOPED_TRACE(map);
        BuildGame(std::string(map).find("surv") == std::string::npos ? 1 : 0);
        LoadLevel(map);
        ASSERT_EQ(Run(R"(
            LevelPaused = true
            Came, Farthest = {}, 0
            for _, spawn in ipairs({ 'north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast',
                                     'southwest' }) do
                for _, kind in ipairs({ EntityType.OctopusSimple, EntityType.SqueezerSimple,
                                        EntityType.SqueezerTurning, EntityType.FishSimple, EntityType.FloaterSimple,
                                        EntityType.HoundSimple }) do
                    SpawnGroup(kind, 1, spawn)
                end
            end
            function Watch()
                Player:SetPos(20, 20)
                Player:SetHitPoints(100000)
                local it = EntityManager:GetIterator()
                local e = it:GetNext()
                while e do
                    if e:GetType() ~= EntityType.Player then
                        local x, y = e:GetPos()
                        Farthest = math.max(Farthest, -x, -y, x - MapW, y - MapH)
                        local name = tostring(e)
                        Came[name] = Came[name] or (x <= 480 and y <= 320)
                    end
                    e = it:GetNext()
                end
            end
            function Late()
                local late = {}
                for name, came in pairs(Came) do if not came then late[#late + 1] = name end end
                return #late .. ' of ' .. (function() local n = 0 for _ in pairs(Came) do n = n + 1 end return n end)()
            end)"),
                  "");
        for (int step = 0; step < 60 * 45; ++step) {
            ASSERT_EQ(Step(), "");
            ASSERT_EQ(Run("Watch()"), "");
        }
        EXPECT_EQ(Text("Late()"), "0 of 48") << "monsters that never came into view";
        EXPECT_LE(Number("Farthest"), 10) << "the farthest a monster went beyond an edge";
        game = nullptr;
    }
}

// Every level for ten seconds: its script and its triggers' functions exist, the player stands on its spawn
// point, the first monsters came, and the level is the one the game started.
TEST_F(Levels, EveryLevelPlaysWithoutAScriptError) {
    for (const MapFile& file : MapFiles()) {
        SCOPED_TRACE(file.path);
        BuildGame(file.storyLevel);
        LoadLevel(file.path);
        ASSERT_EQ(g_console.Errors(), "");
        ASSERT_NE(game->state.player, nullptr);
        EXPECT_EQ(Number("CurrentLevel.storyLevel or 0"), file.storyLevel);
        if (file.storyLevel) {
            // Mars, Moon, spaceship, then the ice world of the bonus level.
            EXPECT_EQ(Number("CurrentLevel.mapType"), (file.storyLevel - 1) / 20);
            EXPECT_EQ(Run("for _, w in ipairs(CurrentLevel.waves) do for _, g in ipairs(w.groups) do\n"
                          "  assert(Map:GetSpawnData(g[3]), 'no spawn point ' .. g[3]) end end"),
                      "");
        }
        for (const std::string& trigger : triggerNames)
            EXPECT_EQ(Text("type(" + trigger + ")"), "function") << trigger;
        int most = 0;
        for (int step = 0; step < 600; ++step) {
            ASSERT_EQ(Step(), "");
            most = std::max(most, game->state.entityManager->Count() - 1);
        }
        EXPECT_GT(most, 0) << "monsters came";
        EXPECT_EQ(g_console.Errors(), "");
        game = nullptr;
    }
}

// What a map's script gives the levels' engine is bounded where the engine reads it, with a console line: a group
// of a thousand million monsters brings 200, and a wave's groups and a level's gifts past fifty are left out.
TEST_F(Levels, TheCountsAMapGivesAreBounded) {
    BuildGame(2);
    std::string groups, gifts;
    for (int i = 0; i < 60; ++i) {
        groups += "{ EntityType.OctopusSimple, 1, 'south' }, ";
        gifts += "'Health', ";
    }
    ASSERT_EQ(Run("StoryLevel{ storyLevel = 2, mapType = MapType.Mars, gifts = { " + gifts + "}, waves = {\n"
                  "  { after = 0, below = 1000, groups = { " + groups + "} },\n"
                  "  { after = 0, below = 1000, groups = { { EntityType.OctopusSimple, 1e9, 'south' } } } } }"),
              "");
    EXPECT_EQ(Number("CurrentLevel.total"), 250);
    EXPECT_EQ(Number("#CurrentLevel.gifts"), 50);
    ASSERT_EQ(Steps(2), "");
    EXPECT_EQ(Number("AliveMonsters()"), 250) << "both waves came";
    const std::vector<std::string> said = {"StoryLevel: 60 groups in a wave; the first 50 are kept",
                                           "StoryLevel: 60 gifts; the first 50 are kept",
                                           "SpawnGroup: a group of 1000000000 monsters brings 200"};
    std::lock_guard<std::mutex> guard(g_console.mutex);
    for (const std::string& line : said)
        EXPECT_EQ(std::count(g_console.lines.begin(), g_console.lines.end(), line), 1) << line;
}

// Every story level ends as won once its monsters are killed as they come: no wave waits for ever.
TEST_F(Levels, EveryStoryLevelCanBeWon) {
    for (const MapFile& file : MapFiles()) {
        if (!file.storyLevel)
            continue;
        SCOPED_TRACE(file.path);
        BuildGame(file.storyLevel);
        LoadLevel(file.path);
        int step = 0;
        for (; step < 60 * 300 && Text("Ended") != "true"; ++step) {
            ASSERT_EQ(KillTheMonsters(), "");
            ASSERT_EQ(Step(), "");
        }
        EXPECT_EQ(Text("Ended"), "true");
        EXPECT_EQ(Text("DeathTicks"), "nil");
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/storyreached"), file.storyLevel + 1);
        game = nullptr;
        Vorn::g_registry->SetInt("/krellix/storyreached", 1);
    }
}

// The balance check: a player who stands where the level puts it, aims automatically and fires, wins the story
// levels. It carries what a player who never buys virtual cash has by then: the pistol, the weapons the rewards of
// the levels before buy in the shop's order (no upgrades, bonuses, ammunition packs or cash picked up in play), and
// the weapon the level gives (it lies a step from the start). It holds the weapon the game puts in hand, and only
// presses the weapon button when the shocker's target is an electric floater, which the bolts pass by.
void Levels::ExpectAStandingPlayerWins(std::initializer_list<int> sampled) {
    for (int storyLevel : sampled) {
        SCOPED_TRACE(storyLevel);
        Vorn::g_registry->SetBool("/krellix/settings/autoaim", true);
        BuildGame(storyLevel);
        if (!IsNil("Summaries"))
            GTEST_SKIP() << "the game manager's passes are not bound yet";
        // The shop keeps what an earlier level of the list bought: the cash is counted afresh for each level.
        ASSERT_EQ(Run(R"(
            local cash = 300
            for level = 1, )" + std::to_string(storyLevel - 1) + R"( do cash = cash + Catalogue.LevelReward(level) end
            for _, w in ipairs(Catalogue.weapons) do
                if cash >= w.price then
                    cash = cash - w.price
                    if Shop:IsBought(w.item) == 0 then Shop:Buy(w.item, false, false) end
                end
            end)"),
                  "");
        int world = (storyLevel - 1) / 20 + 1, level = (storyLevel - 1) % 20 + 1;
        char map[32];
        std::snprintf(map, sizeof map, "maps/%02d_%02d.xml", world, level);
        LoadLevel(map);
        ASSERT_EQ(Run(R"(
            for _, gift in ipairs(CurrentLevel.gifts or {}) do PickupWeapon(PickupType[gift]) end
            function StandingPlayerStep()
                Shot(true)
                local target = CurrentWeapon().id == 'shocker' and GameManager:GetClosestEnemy()
                if target and target:GetType() == EntityType.FloaterElectric then
                    for i = #Weapons, 1, -1 do
                        local s = Arsenal.state[Weapons[i].id]
                        if Weapons[i].id ~= 'shocker' and s and (s.clip > 0 or s.ammo ~= 0) then
                            while CurrentWeapon() ~= Weapons[i] do PrevBoughtWeapon() end
                            break
                        end
                    end
                end
            end)"),
                  "");
        for (int step = 0; step < 60 * 240 && Text("Ended") != "true"; ++step) {
            ASSERT_EQ(Run("StandingPlayerStep()"), "");
            ASSERT_EQ(Step(), "");
        }
        const std::string state = "kills " + Text("Kills") + " of " + Text("CurrentLevel.total") + ", wave " +
                                  Text("CurrentLevel.nextWave") + ", alive " + Text("AliveMonsters()") +
                                  ", lowest health " + Text("LowestHealthShare * PlayerHP") + ", ticks " +
                                  Text("Ticks") + ", weapon " + Text("CurrentWeapon().id");
        EXPECT_EQ(Text("Ended"), "true") << "the level is over in four minutes: " << state;
        EXPECT_EQ(Text("DeathTicks"), "nil") << "and the player lives: " << state;
        game = nullptr;
    }
}

TEST_F(Levels, AStandingPlayerWithAutoAimWinsTheFirstWorld) {
    ExpectAStandingPlayerWins({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
}

TEST_F(Levels, AStandingPlayerWithAutoAimWinsTheMoon) {
    ExpectAStandingPlayerWins({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40});
}

TEST_F(Levels, AStandingPlayerWithAutoAimWinsTheSpaceshipAndTheBonusLevel) {
    ExpectAStandingPlayerWins({41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61});
}
