#include "game/job/MainMenuJob.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/progression/Achievements.h"
#include "game/KrellixAIApplication.h"
#include "game/store/Shop.h"
#include "game/job/GameplayJob.h"
#include "gui/Screen.h"

using KrellixAI::Achievements;
using KrellixAI::Shop;

MainMenuJob::MainMenuJob(KrellixAI::KrellixAIApplication* application) : app(application) {}

MainMenuJob::~MainMenuJob() {
    if (preload)
        preload->Join();
}

void MainMenuJob::Initialize() {
    preload = std::make_unique<Vorn::Thread>();
    if (!preload->Start(&MainMenuJob::PreloadEntry, this)) {
        preload.reset();
        Preload();
    }
}

void MainMenuJob::PreloadEntry(void* job) { static_cast<MainMenuJob*>(job)->Preload(); }

void MainMenuJob::Preload() {
    screen = new Mivo::Screen(0, nullptr);
    Vorn::Lua* lua = screen->GetLua();
    lua->OpenLibs(Vorn::Lua::kLibMath);
    lua->OpenLibs(Vorn::Lua::kLibString);
    if (app)
        app->RegisterLuaGlobals(lua);
    Vorn::Lunar<MainMenuJob>::Register(lua);
    Vorn::Lunar<MainMenuJob>::Push(lua->GetState(), this);
    lua->SetGlobal("callback");
    if (Vorn::g_registry) {
        Vorn::Lunar<Vorn::Registry>::Register(lua);
        Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get());
        lua->SetGlobal("registry");
    }
    lua->RunFile(kScript);
    preloadDone.store(true, std::memory_order_release);
}

void MainMenuJob::Update(float dt) {
    if (Achievements* banner = Achievements::GetInstance())
        banner->Update(dt);
    if (preload) {
        if (!preloadDone.load(std::memory_order_acquire))
            return;
        preload->Join();
        preload.reset();
    }
    if (screen)
        screen->Update(dt);
    if (Shop::s_instance)
        Shop::s_instance->Update(dt);
}

void MainMenuJob::Render(Vorn::Surface* target) {
    if (Mivo::Screen* menu = GetScreen())
        menu->Render(target);
    if (Achievements* banner = Achievements::GetInstance())
        banner->Render(target);
}

void MainMenuJob::OnKeyDown(int key) {
    if (Mivo::Screen* menu = GetScreen())
        menu->OnKeyDown(unsigned(key));
}

void MainMenuJob::OnTouchUp(int x, int y, int id) {
    if (Mivo::Screen* menu = GetScreen())
        menu->OnTouchUp(x, y, id);
}

void MainMenuJob::OnTouchDown(int x, int y, int id) {
    if (Mivo::Screen* menu = GetScreen())
        menu->OnTouchDown(x, y, id);
}

void MainMenuJob::OnTouchMove(int x, int y, int id) {
    if (Mivo::Screen* menu = GetScreen())
        menu->OnTouchMove(x, y, id);
}

void MainMenuJob::OnFocusChanged(bool active) {
    if (IsPreloaded() && Shop::s_instance)
        Shop::s_instance->OnFocusChanged(active);
}

void MainMenuJob::DumpMenuState() {
    if (Mivo::Screen* menu = GetScreen())
        menu->DumpState();
}

// --- Lua methods ------------------------------------------------------------------------------------------

const char MainMenuJob::className[] = "MainMenuJob";

const Vorn::Lunar<MainMenuJob>::MethodEntry MainMenuJob::methods[] = {
    {"StartGame", &MainMenuJob::StartGame},
    {"Save", &MainMenuJob::Save},
    {"ExitApplication", &MainMenuJob::ExitApplication},
    {"GetControlSize", &MainMenuJob::GetControlSize},
    {nullptr, nullptr},
};

// StartGame(map file): the level follows at the next frame.
int MainMenuJob::StartGame(lua_State* L) {
    const char* map = luaL_checkstring(L, 1);
    if (app)
        app->SwitchJob(new GameplayJob(map));
    return 0;
}

int MainMenuJob::Save(lua_State*) {
    if (app)
        app->Save();
    return 0;
}

int MainMenuJob::ExitApplication(lua_State*) {
    if (app)
        app->Exit();
    return 0;
}

int MainMenuJob::GetControlSize(lua_State* L) {
    return KrellixAI::KrellixAIApplication::GetControlSize(screen.Get(), L);
}
