// The Lua class "GameManager": the eighteen methods the gameplay script drives a level with (steering queries,
// shots, bites, explosions, the end of the level, tutorials, thresholds, shield durations, the nuke), and the
// global of that name. Every method reads its arguments before it changes anything, except "ProcessShots" and
// "SetShieldTime", which store each number as they read it. Without a player the methods that need one do
// nothing (or answer nothing). The steering methods run the Steering passes on the level's record; the shot,
// bite and blast-blood methods run the shot resolution, then have the floor effects play the marks it left.
#include "game/level/GameManager.h"

#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/FloatToInt.h"
#include "game/core/ScriptArguments.h"
#include "game/world/TimeController.h"
#include "game/audio/VibraController.h"
#include "game/entity/Entity.h"
#include "game/progression/Mission.h"
#include "game/script/ScriptCatalogue.h"

#include <cstdio>

namespace KrellixAI {

using KrellixAI::Entity;

const char GameManager::className[] = "GameManager";

// The strings are the names scripts call, so renaming one breaks the scripts that use it. The null
// pair ends the table; new rows go above it.
const Vorn::Lunar<GameManager>::MethodEntry GameManager::methods[] = {
    {"CalculateShotAvoidance", &GameManager::LuaCalculateShotAvoidance},
    {"CalculateAvoidanceAndRam", &GameManager::LuaCalculateAvoidanceAndRam},
    {"CalculateObstacles", &GameManager::LuaCalculateObstacles},
    {"ProcessExplosions", &GameManager::LuaProcessExplosions},
    {"AvoidLineOfSight", &GameManager::LuaAvoidLineOfSight},
    {"ProcessShots", &GameManager::LuaProcessShots},
    {"FillSegmentTable", &GameManager::LuaFillSegmentTable},
    {"MonstersEatPlayer", &GameManager::LuaMonstersEatPlayer},
    {"CheckObstacleCollision", &GameManager::LuaCheckObstacleCollision},
    {"SummaryScreen", &GameManager::LuaSummaryScreen},
    {"SetPlayerHP", &GameManager::LuaSetPlayerHP},
    {"NextPerkLevel", &GameManager::LuaNextPerkLevel},
    {"Tutorial5", &GameManager::LuaTutorial5},
    {"StartStoryTutorial", &GameManager::LuaStartStoryTutorial},
    {"NukeFromTheSky", &GameManager::LuaNukeFromTheSky},
    {"Analytics", &GameManager::LuaAnalytics},
    {"GetClosestEnemy", &GameManager::LuaGetClosestEnemy},
    {"SetShieldTime", &GameManager::LuaSetShieldTime},
    {nullptr, nullptr},
};

namespace {

constexpr int kMissionStoryWithoutOrb = 93;

void StopVibration(const Services& services) {
    if (VibraController* vibra = services.vibration)
        vibra->StopVibration();
}

} // namespace

// Registers the class first, because Push needs the class's metatable to wrap this object. The
// pushed value is then on top of the stack for SetGlobal to store under the class name.
void GameManager::RegisterGameManagerLua() {
    if (!HasScript())
        return;
    Vorn::Lunar<GameManager>::Register(state.lua);
    Vorn::Lunar<GameManager>::Push(state.lua->state, this, Vorn::Lunar<GameManager>::kNativeOwned);
    state.lua->SetGlobal(className);
}

// As in each method of the table, argument 1 is the first one after the object itself, and the
// returned int tells Lua how many pushed values are results.
int GameManager::LuaCalculateShotAvoidance(lua_State* L) {
    Steering::CalculateShotAvoidance(state, CheckFloat(L, 1));
    return 0;
}

int GameManager::LuaCalculateAvoidanceAndRam(lua_State* L) {
    // Arguments are read in separate statements because C++ leaves the evaluation order inside a
    // call open; this way the first bad argument is the one reported.
    float radius = CheckFloat(L, 1);
    float strength = CheckFloat(L, 2);
    float ramRadius = CheckFloat(L, 3);
    float ramStrength = CheckFloat(L, 4);
    Steering::CalculateAvoidanceAndRam(state, radius, strength, ramRadius, ramStrength);
    return 0;
}

int GameManager::LuaCalculateObstacles(lua_State* L) {
    float radius = CheckFloat(L, 1);
    float strength = CheckFloat(L, 2);
    Steering::CalculateObstacles(state, radius, strength);
    return 0;
}

int GameManager::LuaProcessExplosions(lua_State*) {
    shotResolver.ProcessExplosions();
    // The events come from the resolver pass just before, so this order makes the marks appear in
    // the same call.
    effects.PlayEvents();
    return 0;
}

int GameManager::LuaAvoidLineOfSight(lua_State* L) {
    Entity* entity = Vorn::Lunar<Entity>::Check(L, 1);
    // The null test must come first, as IsRemoved is called through the pointer. luaL_argerror
    // does not return to its caller; the return only makes the exit plain to the compiler.
    if (!entity || entity->IsRemoved())
        return luaL_argerror(L, 1, "Entity expected");
    float cone = CheckFloat(L, 2);
    float strength = CheckFloat(L, 3);
    Vector<float> push = GetLineOfSightAvoidance(entity, cone, strength);
    // The script receives two results in push order, x and then y.
    lua_pushnumber(L, push.x);
    lua_pushnumber(L, push.y);
    return 2;
}

int GameManager::LuaProcessShots(lua_State* L) {
    float hitRadius = CheckFloat(L, 1);
    ExplosionParams& rocket = state.rocketExplosion;
    // The order of these pointers is the script's argument order: index 0 takes argument 2
    // (startRadius) and index 5 takes argument 7 (push). Moving one silently shifts which number
    // lands in which field.
    float* record[6] = {&rocket.startRadius, &rocket.damage,      &rocket.growthRate,
                        &rocket.duration,    &rocket.blastRadius, &rocket.push};
    // If argument 5 is refused, startRadius, damage and growthRate have already changed and the
    // shots are not processed.
    for (int i = 0; i < 6; ++i)
        *record[i] = CheckFloat(L, 2 + i);
    // Has to be stored before ProcessShots, which is handed only the hit radius. Like the rocket
    // values, it stays in the state after the call.
    state.rollingHitFactor = CheckFloat(L, 8);
    shotResolver.ProcessShots(hitRadius);
    effects.PlayEvents();
    return 0;
}

int GameManager::LuaFillSegmentTable(lua_State*) {
    Steering::FillSegmentTable(state);
    return 0;
}

int GameManager::LuaMonstersEatPlayer(lua_State* L) {
    // SummaryScreen sets this flag, so bites stop once the level has ended. The argument is not
    // even checked then.
    if (state.summaryPending)
        return 0;
    shotResolver.MonstersEatPlayer(CheckFloat(L, 1));
    effects.PlayEvents();
    return 0;
}

int GameManager::LuaCheckObstacleCollision(lua_State* L) {
    float x = CheckFloat(L, 1);
    float y = CheckFloat(L, 2);
    lua_pushboolean(L, IsBlockedByObstacle(Vector<float>(x, y)));
    return 1;
}

int GameManager::LuaSummaryScreen(lua_State* L) {
    // Lua counts only nil and false as false, so a missing argument means a win and the number 0
    // means a death.
    bool died = lua_toboolean(L, 1) != 0;
    float ticks = CheckFloat(L, 2);
    SummaryScreen(died, ticks);
    return 0;
}

// Ends the level: logs the outcome, settles the story mission, reports the points to the script,
// opens the summary and then stops play. The summary takes its figures straight from the stats,
// and missing stats give zeros.
void GameManager::SummaryScreen(bool died, float ticks) {
    int storyLevel = 0;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(RegistryKeys::kStoryLevel.path, &storyLevel);   // missing: a survival map
    if (storyLevel != 0) {
        char event[64];
        // Story level 3 gives "Story 3 death" or "Story 3 won". Even the longest int fits easily
        // in the 64 characters, and snprintf would cut the text rather than overrun.
        std::snprintf(event, sizeof event, died ? "Story %i death" : "Story %i won", storyLevel);
        AnalyticsManager::LogEvent(event);
        KrellixAI::Mission* missionList = state.services->missions;
        // Needs a win, the mission being active and no orb collected; a death never accomplishes
        // it.
        if (!died && missionList && missionList->IsTypeActive(kMissionStoryWithoutOrb) && !state.orbCollected)
            missionList->Accomplish(kMissionStoryWithoutOrb);
    } else {
        AnalyticsManager::LogEvent("Survival death");
    }
    if (HasScript()) {
        // ReportPoints takes the score first and the died flag second, so the pushes must keep
        // this order. Both stay inside the HasScript test because they need a Lua state.
        lua_pushnumber(state.lua->state, state.stats ? state.stats->GetScore() : 0.0f);
        lua_pushboolean(state.lua->state, died);
        CallScript(KrellixAI::ScriptFunction::ReportPoints);
    }
    // Ticks are divided by 60 for the summary, so 5400 ticks are passed as 90.
    if (state.menuInGame && state.stats)
        state.menuInGame->StartSummary(state.stats->level, ticks / 60.0f, state.stats->kills,
                                       state.stats->bestMultiplier, state.stats->score, died);
    else if (state.menuInGame)
        state.menuInGame->StartSummary(0, ticks / 60.0f, 0, 0, 0, died);
    state.summaryPending = true;
    state.playerDead = died;
    // RenderOverlay draws the in-game menu only while this is set, so it also makes the summary
    // visible.
    state.paused = true;
    StopVibration(*state.services);
    // Clears the move and aim input so that a direction held at the end does not linger in the
    // state.
    state.input.move = Vector<float>();
    state.input.aim = Vector<float>();
}

int GameManager::LuaSetPlayerHP(lua_State* L) {
    float hp = CheckFloat(L, 1);
    if (state.stats)
        state.stats->SetPlayerHP(hp);
    return 0;
}

int GameManager::LuaNextPerkLevel(lua_State* L) {
    // The number is checked as a lua_Number even when there are no stats, so a bad argument is
    // reported either way; only the threshold is skipped.
    lua_Number xp = luaL_checknumber(L, 1);
    if (state.stats)
        state.stats->AddThreshold(KrellixAI::TruncateToInt(xp));
    return 0;
}

int GameManager::LuaTutorial5(lua_State*) {
    guide.ShowPageOnce(5);
    return 0;
}

int GameManager::LuaStartStoryTutorial(lua_State* L) {
    // The text belongs to Lua and is valid while the argument stays on the stack, which covers
    // this call. Code that keeps the name longer must copy it.
    const char* name = luaL_checkstring(L, 1);
    StartStoryTutorial(name);
    return 0;
}

void GameManager::StartStoryTutorial(const char* name) {
    if (state.menuInGame)
        state.menuInGame->StartStoryTutorial(name);
    if (state.timeController)
        state.timeController->Start(0.25f);
    // Set even without a menu or time controller, so the level is paused in either case.
    state.paused = true;
}

int GameManager::LuaNukeFromTheSky(lua_State*) {
    NukeFromTheSky();
    return 0;
}

// Drops the bomb on the player's present position without the steps of LaunchNuke: no shop item is
// used, nukeReady is unchanged, and there is no siren or launch flash.
void GameManager::NukeFromTheSky() {
    if (!state.player)
        return;
    effects.nuke.DropNow(Vector<float>(state.player->x, state.player->y));
}

int GameManager::LuaAnalytics(lua_State* L) {
    AnalyticsManager::LogEvent(luaL_checkstring(L, 1));
    return 0;
}

int GameManager::LuaGetClosestEnemy(lua_State* L) {
    Entity* enemy = Steering::GetClosestEnemy(state);
    // Returning no results makes the script's variable nil, so callers can test for the lack of an
    // enemy.
    if (!enemy)
        return 0;
    Entity::Push(L, enemy);
    return 1;
}

int GameManager::LuaSetShieldTime(lua_State* L) {
    // Argument 1 fills index 0 and argument 4 fills index 3. If argument 3 is refused, the first
    // two durations are already replaced.
    for (int i = 0; i < 4; ++i)
        state.shieldDurations[i] = CheckFloat(L, 1 + i);
    return 0;
}

} // namespace KrellixAI
