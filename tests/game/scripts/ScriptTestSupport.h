#pragma once
// A level of the real game for the content scripts: the game's data folder mounted, the registry filled from the
// game's defaults, a shop and missions, and the level's game manager built on "GameLogic.lua" with every manager
// and binding it makes. Bindings that do not exist yet ("GameManager", "PickupManager") get small stand-ins that
// record their calls; the real passes behind the stand-in call the game manager itself. Every script error that
// reaches the console is collected. A map is read the way the level loader reads it (size, spawn points, colliders,
// triggers, world bounds) and its script run after.

#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "engine/system/Xml.h"
#include "engine/system/XmlIt.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/world/Map.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterDraws.h"
#include "tests/game/entity/AttackSoundStepClock.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/shot/ShotManager.h"
#include "game/store/Shop.h"
#include "game/trigger/TriggerManager.h"
#include "tests/game/support/LevelServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ScriptTests {

using namespace KrellixAI;

// Runs a chunk in a state; "" or the error text. The stack is left as it was.
inline std::string RunLua(lua_State* L, const std::string& code) {
    int top = lua_gettop(L);
    std::string error;
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0))
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)";
    lua_settop(L, top);
    return error;
}

// An expression's value through tostring, or "<error> " and the error text.
inline std::string LuaText(lua_State* L, const std::string& expression) {
    int top = lua_gettop(L);
    std::string value;
    std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
        value = lua_tostring(L, -1);
    else
        value = std::string("<error> ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    lua_settop(L, top);
    return value;
}

// The game's data folder as the whole file system of a test.
inline void MountContent() {
    Vorn::Mount(new Vorn::HostFolderMount(CONTENT_DATA_DIR "/"));
}

// Lines of the console; the script errors among them.
struct ConsoleLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::string Errors() {
        std::lock_guard<std::mutex> guard(mutex);
        std::string errors;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("Fatal error reading file", 0) == 0)
                errors += lines[i] + ": " + (i + 1 < lines.size() ? lines[i + 1] : "") + "\n";
        return errors;
    }
};
inline ConsoleLog g_console;
inline void CollectLine(const char* line, void*) {
    std::lock_guard<std::mutex> guard(g_console.mutex);
    g_console.lines.push_back(line);
}

// The stand-in of the game manager's binding, in Lua: each method records its name in GameManagerCalls and calls
// Native<name> (below) when there is one. A summary records its arguments in Summaries.
inline const char* kGameManagerStandIn = R"(
    GameManagerCalls, Summaries, StoryPages, PerkLevels = {}, {}, {}, {}
    GameManager = setmetatable({}, { __index = function(t, name)
        return function(self, ...)
            table.insert(GameManagerCalls, name)
            local native = _G['Native' .. name]
            if native then return native(...) end
        end
    end })
    -- As the program does: the summary reports the score to the script.
    function NativeSummaryScreen(died, ticks)
        table.insert(Summaries, { died = died, ticks = ticks })
        ReportPoints(SummaryScore or 0, died)
    end
    function NativeProcessShots(...) ProcessShotsArguments = select('#', ...) end
    function NativeStartStoryTutorial(name) table.insert(StoryPages, name) end
    function NativeNextPerkLevel(xp) table.insert(PerkLevels, xp) end
)";

// Records every call of the game manager's methods, whether the binding is the real one or the stand-in, in
// GameManagerCalls (names in order).
inline const char* kGameManagerRecorder = R"(
    GameManagerCalls = {}
    local real = GameManager
    GameManager = setmetatable({}, { __index = function(t, name)
        return function(self, ...)
            table.insert(GameManagerCalls, name)
            return real[name](real, ...)
        end
    end })
)";

inline const char* kPickupManagerStandIn = R"(
    PickupType = PickupType or { ElectricityGun = 0, Flamer = 1, Minigun = 2, PlasmaGun = 3, Railgun = 4,
        RocketLauncher = 5, Shotgun = 6, CombatShotgun = 7, SMG = 8, Ripper = 9, Spiral = 10, Health = 11,
        WeaponBoost = 12, Cash = 13, MagicOrb = 14 }
    PickupsAdded = {}
    PickupManager = { Add = function(self, x, y, kind, lifetime)
        table.insert(PickupsAdded, { x = x, y = y, kind = kind, lifetime = lifetime })
    end }
)";

// The level a native pass acts on: the closure's upvalue, set when the test binds it (ScriptLevel::BuildGame).
inline GameManager* Level(lua_State* L) { return static_cast<GameManager*>(lua_touserdata(L, lua_upvalueindex(1))); }

inline int NativeFillSegmentTable(lua_State* L) {
    Steering::FillSegmentTable(Level(L)->state);
    return 0;
}
inline int NativeCalculateAvoidanceAndRam(lua_State* L) {
    Steering::CalculateAvoidanceAndRam(Level(L)->state, float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)),
                                       float(luaL_checknumber(L, 3)), float(luaL_checknumber(L, 4)));
    return 0;
}
inline int NativeCalculateShotAvoidance(lua_State* L) {
    Steering::CalculateShotAvoidance(Level(L)->state, float(luaL_checknumber(L, 1)));
    return 0;
}
inline int NativeCalculateObstacles(lua_State* L) {
    Steering::CalculateObstacles(Level(L)->state, float(luaL_checknumber(L, 1)), float(luaL_checknumber(L, 2)));
    return 0;
}
inline int NativeSetPlayerHP(lua_State* L) {
    Level(L)->state.stats->SetPlayerHP(float(luaL_checknumber(L, 1)));
    return 0;
}
inline int NativeSetShieldTime(lua_State* L) {
    for (int level = 0; level < 4; ++level)
        Level(L)->state.shieldDurations[level] = float(luaL_checknumber(L, level + 1));
    return 0;
}
inline int NativeGetClosestEnemy(lua_State* L) {
    KrellixAI::Entity* enemy = Steering::GetClosestEnemy(Level(L)->state);
    if (!enemy)
        return 0;
    KrellixAI::Entity::Push(L, enemy);
    return 1;
}

// The game's data as the file system, its defaults in the registry, a shop and missions; console lines kept.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> guard(g_console.mutex);
            g_console.lines.clear();
        }
        Vorn::SetConsoleSink(CollectLine, nullptr);
        Vorn::VfsInit();
        MountContent();
        Vorn::g_rng.Seed(38);
        Vorn::g_registry = new Vorn::Registry();
        ASSERT_TRUE(Vorn::g_registry->Load("defaultconfig.xml", true, nullptr));
        shop = new KrellixAI::Shop();
        shop->Load();
        missions = new KrellixAI::Mission();
    }
    void TearDown() override {
        missions = nullptr;
        shop = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
        Vorn::SetConsoleSink(nullptr, nullptr);
    }

    Vorn::SmartPtr<KrellixAI::Shop> shop;
    Vorn::SmartPtr<KrellixAI::Mission> missions;
};

class ScriptLevel : public ContentFixture {
protected:
    // The level's attack sounds are throttled on its fixed steps, so the whole level is the same from run to run.
    EntityTests::AttackSoundStepClock soundClock;
    void TearDown() override {
        game = nullptr;
        ContentFixture::TearDown();
    }

    // The level's game manager on the game script, with stand-ins for the bindings still missing.
    void BuildGame(int storyLevel) {
        Vorn::g_registry->SetInt("/internal/storylevel", storyLevel);
        services = GameTest::LevelServices(shop.Get(), missions.Get());
        game = new GameManager("GameLogic.lua", new KrellixAI::Stats(), services);
        lua_State* L = game->GetLua()->GetState();
        const std::pair<const char*, lua_CFunction> natives[] = {
            {"NativeFillSegmentTable", NativeFillSegmentTable},
            {"NativeCalculateAvoidanceAndRam", NativeCalculateAvoidanceAndRam},
            {"NativeCalculateShotAvoidance", NativeCalculateShotAvoidance},
            {"NativeCalculateObstacles", NativeCalculateObstacles},
            {"NativeSetPlayerHP", NativeSetPlayerHP},
            {"NativeSetShieldTime", NativeSetShieldTime},
            {"NativeGetClosestEnemy", NativeGetClosestEnemy},
        };
        for (const auto& [name, native] : natives) {
            lua_pushlightuserdata(L, game.Get());
            lua_pushcclosure(L, native, 1);
            lua_setglobal(L, name);
        }
        if (IsNil("GameManager")) {
            ASSERT_EQ(Run(kGameManagerStandIn), "");
        } else {
            ASSERT_EQ(Run(kGameManagerRecorder), "");
        }
        if (IsNil("PickupManager")) {
            ASSERT_EQ(Run(kPickupManagerStandIn), "");
        }
    }

    // Reads a map as the level loader does, then runs its level script.
    void LoadLevel(const std::string& mapFile) {
        Vorn::SmartPtr<Vorn::Xml> xml = Vorn::Xml::CreateFromFile(mapFile.c_str());
        ASSERT_TRUE(xml) << mapFile;
        Vorn::XmlIt root = xml->GetRoot();
        triggerNames.clear();
        int width = 0, height = 0;
        ASSERT_TRUE(root.GetAttribute("width", &width) && root.GetAttribute("height", &height)) << mapFile;
        game->state.map->SetMapSize(width, height);
        // The border push of the steering reads the map's size from here; (10, 10) pushes everything to a corner.
        KrellixAI::AvoidMapBorders::s_mapSize = Vector<float>(float(width), float(height));
        // As the loader sets them: entities may roam 566 units beyond each edge unless something stops them.
        game->state.worldBounds[0] = game->state.worldBounds[1] = -566;
        game->state.worldBounds[2] = float(width) + 566;
        game->state.worldBounds[3] = float(height) + 566;
        for (Vorn::XmlIt layer(root, "Layer"); layer.IsValid(); layer.Next()) {
            std::string name = layer.GetAttribute("name") ? layer.GetAttribute("name") : "";
            for (Vorn::XmlIt o(layer, "Obstacle"); o.IsValid(); o.Next()) {
                float x = 0, y = 0, r = 0;
                o.GetAttribute("x", &x);
                o.GetAttribute("y", &y);
                o.GetAttribute("r", &r);
                const char* id = o.GetAttribute("id");
                if (name == "spawn")
                    game->state.map->AddSpawnPoint(id ? id : "", x, y, r);
                else if (name == "triggers") {
                    game->state.triggerManager->AddCircle(id ? id : "", x, y, r);
                    triggerNames.push_back(id ? id : "");
                }
                else if (name == "colliders") {
                    bool ground = id && std::strcmp(id, "ground") == 0;
                    const char* type = o.GetAttribute("type");
                    if (type && std::strcmp(type, "rectangle") == 0) {
                        float ex = 0, ey = 0, p = 0;
                        o.GetAttribute("ex", &ex);
                        o.GetAttribute("ey", &ey);
                        o.GetAttribute("p", &p);
                        game->state.obstacleManager->AddRectangle(x, y, Vector<float>(ex, ey), p, ground);
                    } else {
                        game->state.obstacleManager->AddCircle(x, y, r, ground);
                    }
                }
            }
        }
        std::string script = mapFile.substr(0, mapFile.size() - 3) + "lua";
        game->GetLua()->RunFile(script.c_str());
        game->state.player = game->state.entityManager->GetPlayer();
    }

    // One fixed step as the game runs it: the script's tick, then the entities' update, then what the frame
    // update moves on by the frame's time: the shots (a hound's shell and a grenade explode from there) and the
    // explosions.
    std::string Step() {
        soundClock.Step();
        std::string error = Run("Tick()");
        game->state.entityManager->Update(1.0f / 60.0f);
        game->state.shotManager->Update(1.0f / 60.0f);
        game->state.explosionManager->Update(1.0f / 60.0f);
        // As the frame update does: the auto-aim target is chosen again at least once a second.
        if (game->state.autoAimTarget.Get() && (game->state.autoAimAge += 1.0f / 60.0f) > 1.0f)
            game->state.autoAimTarget = nullptr;
        if (!game->state.autoAimTarget.Get())
            game->state.autoAimAge = 0;
        game->state.player = game->state.entityManager->GetPlayer();
        game->state.shotManager->Sweep();
        return error;
    }
    std::string Steps(int count) {
        for (int i = 0; i < count; ++i) {
            std::string error = Step();
            if (!error.empty())
                return error;
        }
        return "";
    }

    // Every monster down to 0 hit points: the next reaping kills them with credit.
    std::string KillTheMonsters() {
        return Run(R"(
            local it = EntityManager:GetIterator()
            local e = it:GetNext()
            while e do
                if e:GetType() ~= EntityType.Player then e:SetHitPoints(0) end
                e = it:GetNext()
            end)");
    }

    // Runs a chunk in the gameplay state; "" or the error text.
    std::string Run(const std::string& code) { return RunLua(game->GetLua()->GetState(), code); }
    // The value of an expression as a number (NaN when it is not one).
    double Number(const std::string& expression) {
        lua_State* L = game->GetLua()->GetState();
        int top = lua_gettop(L);
        double value = std::numeric_limits<double>::quiet_NaN();
        std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        else if (lua_isstring(L, -1))
            ADD_FAILURE() << expression << ": " << lua_tostring(L, -1);
        lua_settop(L, top);
        return value;
    }
    std::string Text(const std::string& expression) { return LuaText(game->GetLua()->GetState(), expression); }
    bool IsNil(const char* global) {
        lua_State* L = game->GetLua()->GetState();
        lua_getglobal(L, global);
        bool nil = lua_isnil(L, -1);
        lua_pop(L, 1);
        return nil;
    }

    // Shots of a kind in the shot manager (not yet removed), bolts counted as kind 7.
    int ShotsOfKind(int kind) const {
        int count = 0;
        for (KrellixAI::Shot* shot : game->state.shotManager->GetShots())
            count += !shot->IsRemoved() && shot->kind == kind;
        if (kind == KrellixAI::ShotType::Electricity)
            count += int(game->state.shotManager->GetElectricityShots().size() +
                         game->state.shotManager->GetElectricityQueue().size());
        return count;
    }

    KrellixAI::Services services;   // outlives the level
    Vorn::SmartPtr<GameManager> game;
    std::vector<std::string> triggerNames;   // of the last map read
};

} // namespace ScriptTests
