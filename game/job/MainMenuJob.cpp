#include "game/job/MainMenuJob.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/progression/Achievements.h"
#include "game/AudioManager.h"
#include "game/network/CashTimer.h"
#include "game/progression/GameCenterManager.h"
#include "game/KrellixAIApplication.h"
#include "game/progression/Mission.h"
#include "game/store/TapjoyManager.h"
#include "game/network/ServerSync.h"
#include "game/store/Shop.h"
#include "game/VibraController.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

using KrellixAI::Achievements;
using KrellixAI::GameCenterManager;
using KrellixAI::Mission;
using KrellixAI::Shop;
using KrellixAI::TapjoyManager;

std::atomic<bool> MainMenuJob::s_scoreServicePending{true};

MainMenuJob::MainMenuJob(KrellixAI::KrellixAIApplication* application)
    : app(application), loading(new Loading(0)), audioManager(AudioManager::s_instance) {}

MainMenuJob::~MainMenuJob() {
    TapjoyManager::GetInstance()->SetShopOpen(false);
    if (preload)
        preload->Join();
}

void MainMenuJob::Initialize() {
    if (audioManager) {
        audioManager->StopMusic();
        audioManager->PlayMusicFile(kMusic);
    }
    chairBase[0] = kChairBaseX;
    chairBase[1] = kChairBaseY;
    chairOffset[0] = kChairOffsetX;
    chairOffset[1] = kChairOffsetY;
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
    AudioManager::RegisterLua(audioManager.Get(), lua);
    VibraController::RegisterLua(VibraController::GetInstance(), lua);
    MenuApp::RegisterGlobals(lua);
    Vorn::Lunar<MainMenuJob>::Register(lua);
    Vorn::Lunar<MainMenuJob>::Push(lua->GetState(), this);
    lua->SetGlobal("callback");
    MenuApp::PublishRegistry(lua);
    CashTimer::RegisterLua(CashTimer::GetInstance(), lua);
    Shop::RegisterLua(Shop::s_instance, lua);
    Mission::RegisterLua(Mission::s_instance, lua);
    GameCenterManager::RegisterLua(GameCenterManager::GetInstance(), lua);
    lua->RunFile(kScript);
    ServerSync::GetInstance()->UpdateMenuDB(lua);
    UpdateHelpVisibility();
    // The last write of the thread: everything above is visible to the main thread once it sees the flag.
    preloadDone.store(true, std::memory_order_release);
}

void MainMenuJob::UpdateHelpVisibility() {
    if (!screen)
        return;
    lua_pushboolean(screen->GetLua()->GetState(), app && app->IsTouchPadPresent());
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::SetXperiaHelpVisible);
}

void MainMenuJob::CheckForUpdate() {
    bool checked = false;
    if (!screen || !Vorn::g_registry || (Vorn::g_registry->TryGetBool("/internal/updatechecked", &checked) && checked))
        return;
    lua_pushstring(screen->GetLua()->GetState(), kVersion);
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::CheckUpdateAvailable);
    Vorn::g_registry->SetBool("/internal/updatechecked", true);
}

void MainMenuJob::Update(float dt) {
    if (Achievements* banner = Achievements::GetInstance())
        banner->Update(dt);
    if (preload) {
        if (loading)
            loading->Update(dt);
        if (!preloadDone.load(std::memory_order_acquire))
            return;
        preload->Join();
        preload.reset();
        loading = nullptr;
        OnPreloadJoined();
    }
    if (screen)
        screen->Update(dt);
    if (Shop::s_instance)
        Shop::s_instance->Update(dt);
}

void MainMenuJob::OnPreloadJoined() {
    if (s_scoreServicePending.exchange(false)) {
        if (GameCenterManager* scores = GameCenterManager::GetInstance())
            scores->Initialize();
    }
    CashTimer* timer = CashTimer::GetInstance();
    if (app && (!timer || !timer->IsCorrect()))
        app->RequestNetworkTime();
    if (screen && ServerSync::GetInstance()->UpdateVersion(screen->GetLua()))
        CheckForUpdate();
}

void MainMenuJob::Render(Vorn::Surface* target) {
    if (preload) {
        if (loading)
            loading->Render(target);
    } else if (screen) {
        screen->Render(target);
    }
    if (Achievements* banner = Achievements::GetInstance())
        banner->Render(target);
}

// Input that arrives during the preload is dropped; the loading screen does not take it either.
void MainMenuJob::OnKeyDown(int key) {
    if (Mivo::Screen* menu = GetScreen())
        menu->OnKeyDown(unsigned(key));
}

void MainMenuJob::OnTouchUp(int x, int y, int id) {
    if (Mivo::Screen* menu = TouchTarget(id))
        menu->OnTouchUp(x, y, id);
}

void MainMenuJob::OnTouchDown(int x, int y, int id) {
    if (Mivo::Screen* menu = TouchTarget(id))
        menu->OnTouchDown(x, y, id);
}

void MainMenuJob::OnTouchMove(int x, int y, int id) {
    if (Mivo::Screen* menu = TouchTarget(id))
        menu->OnTouchMove(x, y, id);
}

void MainMenuJob::OnFocusChanged(bool active) {
    if (IsPreloaded() && Shop::s_instance)
        Shop::s_instance->OnFocusChanged(active);
}

void MainMenuJob::OnInputAreasChanged() {
    if (IsPreloaded())
        UpdateHelpVisibility();
}

void MainMenuJob::DumpMenuState() {
    if (Mivo::Screen* menu = GetScreen())
        menu->DumpState();
}
