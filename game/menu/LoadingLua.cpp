// The Lua class "Loading": the global "callback" of the auto-aim question and of the offer screen.

#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/menu/ControlSize.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "gui/Screen.h"

namespace KrellixAI {

const char Loading::className[] = "Loading";

const Vorn::Lunar<Loading>::MethodEntry Loading::methods[] = {
    {"OnContinue", &Loading::OnContinue},
    {"OnDownload", &Loading::OnDownload},
    {"Release", &Loading::ReleaseLua},
    {"Analytics", &Loading::Analytics},
    {"GetControlSize", &Loading::GetControlSize},
    {"Playhaven", &Loading::Playhaven},
    {nullptr, nullptr},
};

void Loading::PublishAsCallback(Mivo::Screen* screen) {
    Vorn::Lua* lua = screen->GetLua();
    Vorn::Lunar<Loading>::Register(lua);
    Vorn::Lunar<Loading>::Push(lua->GetState(), this);
    lua->SetGlobal("callback");
}

int Loading::OnContinue(lua_State*) {
    SetState(State::Continue);
    return 0;
}

int Loading::OnDownload(lua_State*) {
    SetState(State::Download);
    return 0;
}

// Hides the question and lets the waiting loader go on; a second call finds both done already.
int Loading::ReleaseLua(lua_State*) {
    ReleaseGate();
    return 0;
}

int Loading::Analytics(lua_State* L) {
    AnalyticsManager::LogEvent(luaL_checkstring(L, 1));
    return 0;
}

int Loading::GetControlSize(lua_State* L) {
    return ControlSize::Push(offerScreen.Get(), L);
}

int Loading::Playhaven(lua_State* L) {
    MenuApp::SetPlacement(shell, luaL_checkstring(L, 1));
    return 0;
}

} // namespace KrellixAI
