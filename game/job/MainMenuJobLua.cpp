// The Lua class "MainMenuJob": the main menu script's global "callback".

#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/network/CashTimer.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "game/job/GameplayJob.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/ControlSize.h"
#include "game/menu/MenuApp.h"
#include "game/progression/Mission.h"
#include "game/services/Shell.h"
#include "game/store/Shop.h"

namespace KrellixAI {

const char MainMenuJob::className[] = "MainMenuJob";

const Vorn::Lunar<MainMenuJob>::MethodEntry MainMenuJob::methods[] = {
    {"StartGame", &MainMenuJob::StartGame},
    {"ChairReset", &MainMenuJob::ChairReset},
    {"ChairStep", &MainMenuJob::ChairStep},
    {"ResetData", &MainMenuJob::ResetData},
    {"Url", &MainMenuJob::Url},
    {"Save", &MainMenuJob::Save},
    {"Tapjoy", &MainMenuJob::Tapjoy},
    {"SwitchGameCenter", &MainMenuJob::SwitchGameCenter},
    {"LogEvent", &MainMenuJob::LogEvent},
    {"UpdateEpoch", &MainMenuJob::UpdateEpoch},
    {"ExitApplication", &MainMenuJob::ExitApplication},
    {"Heyzap", &MainMenuJob::Heyzap},
    {"VideoAd", &MainMenuJob::VideoAd},
    {"GetControlSize", &MainMenuJob::GetControlSize},
    {"Playhaven", &MainMenuJob::Playhaven},
    {"UpdateGame", &MainMenuJob::UpdateGame},
    {nullptr, nullptr},
};

// StartGame(map file): the level follows at the next frame.
int MainMenuJob::StartGame(lua_State* L) {
    const char* map = luaL_checkstring(L, 1);
    if (app)
        app->SwitchJob(new GameplayJob(*services, map));
    return 0;
}

int MainMenuJob::ChairReset(lua_State* L) {
    lastStep[0] = float(luaL_checknumber(L, 1));
    lastStep[1] = float(luaL_checknumber(L, 2));
    return 0;
}

// ChairStep(dx, dy) -> the chair's position and its second point.
int MainMenuJob::ChairStep(lua_State* L) {
    lastStep[0] = float(luaL_checknumber(L, 1));
    lastStep[1] = float(luaL_checknumber(L, 2));
    for (int i = 0; i < 2; ++i) {
        chairPosition[i] = chairBase[i] + lastStep[i];
        chairSecond[i] = chairPosition[i] + chairOffset[i];
    }
    lua_pushnumber(L, chairPosition[0]);
    lua_pushnumber(L, chairPosition[1]);
    lua_pushnumber(L, chairSecond[0]);
    lua_pushnumber(L, chairSecond[1]);
    return 4;
}

// The shop and the missions hold their state read at start-up; they read the defaults again, or the next
// purchase or save would write the old cash, stock and slots back over the reset.
int MainMenuJob::ResetData(lua_State*) {
    if (!Vorn::g_registry)
        return 0;
    Vorn::g_registry->Load("defaultconfig.xml", true, nullptr);
    if (services->shop)
        services->shop->Load();
    if (services->missions)
        services->missions->Load();
    return 0;
}

// Url(address): only http and https addresses are opened, and never through a shell; the result is not told.
int MainMenuJob::Url(lua_State* L) {
    MenuApp::OpenUrl(app, luaL_checkstring(L, 1));
    return 0;
}

int MainMenuJob::Save(lua_State*) {
    if (app)
        app->Save();
    return 0;
}

int MainMenuJob::Tapjoy(lua_State*) { return 0; }

int MainMenuJob::SwitchGameCenter(lua_State*) { return 0; }

int MainMenuJob::LogEvent(lua_State* L) {
    AnalyticsManager::LogEvent(luaL_checkstring(L, 1));
    return 0;
}

int MainMenuJob::UpdateEpoch(lua_State*) {
    if (CashTimer* timer = services->cashTimer)
        timer->RequestNetworkTime();
    return 0;
}

int MainMenuJob::ExitApplication(lua_State*) {
    if (Vorn::PlaybookApplication* engine = app ? app->GetEngineApplication() : nullptr)
        engine->Exit();
    return 0;
}

int MainMenuJob::Heyzap(lua_State*) { return 0; }

int MainMenuJob::VideoAd(lua_State*) {
    AnalyticsManager::ShowVideoAd(1);
    return 0;
}

int MainMenuJob::GetControlSize(lua_State* L) {
    return ControlSize::Push(screen.Get(), L);
}

int MainMenuJob::Playhaven(lua_State* L) {
    const char* placement = luaL_checkstring(L, 1);
    if (app)
        app->SetPlacement(placement);
    return 0;
}

int MainMenuJob::UpdateGame(lua_State*) { return 0; }

} // namespace KrellixAI
