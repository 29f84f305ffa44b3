/*
 * Works in two phases told apart by the preload pointer and the preloadDone flag. Preload builds
 * the screen and its Lua state and sets the flag last; Update polls it, joins the thread, drops
 * the loading screen and runs the follow-up work. Until then GetScreen returns null, which is how
 * keys, touches, notices and dumps are kept away from a Lua state another thread is using.
 * Afterwards the same calls go straight to the screen.
 */
#include "game/job/MainMenuJob.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/progression/Achievements.h"
#include "game/audio/AudioManager.h"
#include "game/network/CashTimer.h"
#include "game/progression/GameCenterManager.h"
#include "game/settings/Settings.h"
#include "game/services/Shell.h"
#include "game/progression/Mission.h"
#include "game/store/TapjoyManager.h"
#include "game/network/ServerSync.h"
#include "game/store/Shop.h"
#include "game/audio/VibraController.h"
#include "game/menu/LayoutDump.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

namespace KrellixAI {

using KrellixAI::Achievements;
using KrellixAI::GameCenterManager;
using KrellixAI::Mission;
using KrellixAI::Shop;
using KrellixAI::TapjoyManager;

std::atomic<bool> MainMenuJob::s_scoreServicePending{true};

// The initialisers of loading and audioManager read services, which works because services is
// declared before them in the class.
MainMenuJob::MainMenuJob(Shell* application)
    : app(application), services(application ? &application->GetServices() : &Services::None()),
      loading(new Loading(0, *services)), audioManager(services->audio) {}

MainMenuJob::~MainMenuJob() {
    if (services->offers)
        services->offers->SetShopOpen(false);
    // The preload thread works on this object's members, so it has to end before they are
    // destroyed.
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
        // With the pointer empty and the flag set by Preload, the menu counts as preloaded as soon
        // as Initialize returns.
        preload.reset();
        Preload();
    }
}

void MainMenuJob::PreloadEntry(void* job) { static_cast<MainMenuJob*>(job)->Preload(); }

// Libraries, native classes and globals are registered before RunFile so the script finds them
// while it runs. The menu database and the help visibility come after it, since they act on what
// the script has set up.
void MainMenuJob::Preload() {
    screen = new Mivo::Screen(0, nullptr);
    Vorn::Lua* lua = screen->GetLua();
    lua->OpenLibs(Vorn::Lua::kLibMath);
    lua->OpenLibs(Vorn::Lua::kLibString);
    AudioManager::RegisterLua(audioManager.Get(), lua);
    VibraController::RegisterLua(services->vibration, lua);
    MenuApp::RegisterGlobals(app, lua);
    Vorn::Lunar<MainMenuJob>::Register(lua);
    // Push leaves the job on the Lua stack, and SetGlobal then stores it under the name the script
    // uses.
    Vorn::Lunar<MainMenuJob>::Push(lua->GetState(), this);
    lua->SetGlobal("callback");
    MenuApp::PublishRegistry(lua);
    CashTimer::RegisterLua(services->cashTimer, lua);
    Shop::RegisterLua(services->shop, lua);
    Mission::RegisterLua(services->missions, lua);
    GameCenterManager::RegisterLua(services->scores, lua);
    lua->RunFile(kScript);
    if (services->sync)
        services->sync->UpdateMenuDB(lua);
    UpdateHelpVisibility();
    // The last write of the thread: everything above is visible to the main thread once it sees the flag.
    preloadDone.store(true, std::memory_order_release);
}

// Tests screen itself, not GetScreen, because Preload calls it on its own thread, when GetScreen
// still gives null. Without an application the touch pad counts as absent.
void MainMenuJob::UpdateHelpVisibility() {
    if (!screen)
        return;
    lua_pushboolean(screen->GetLua()->GetState(), app && app->IsTouchPadPresent());
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::SetXperiaHelpVisible);
}

void MainMenuJob::CheckForUpdate() {
    // The registry entry set at the end makes later calls return here; without a registry there is
    // no check at all.
    if (!screen || !Vorn::g_registry || Settings::Get(RegistryKeys::kUpdateChecked))
        return;
    lua_pushstring(screen->GetLua()->GetState(), kVersion);
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::CheckUpdateAvailable);
    Settings::Set(RegistryKeys::kUpdateChecked, true);
}

void MainMenuJob::Update(float dt) {
    // Updated ahead of the early return below, so the banner keeps moving while the menu loads.
    if (Achievements* banner = services->achievements)
        banner->Update(dt);
    if (preload) {
        if (loading)
            loading->Update(dt);
        // The acquire pairs with the release store at the end of Preload. Once it reads true the
        // thread has nothing left to do, so the join below hardly waits.
        if (!preloadDone.load(std::memory_order_acquire))
            return;
        preload->Join();
        // Emptying the pointer is what makes IsPreloaded true, so it comes before OnPreloadJoined.
        // The same call then goes on to give the new screen its first update.
        preload.reset();
        loading = nullptr;
        OnPreloadJoined();
    }
    if (screen)
        screen->Update(dt);
    if (services->shop)
        services->shop->Update(dt);
}

void MainMenuJob::OnPreloadJoined() {
    // exchange returns the old value and clears it in one step, so only the first call gets in,
    // even when there is no score service to start.
    if (s_scoreServicePending.exchange(false)) {
        if (GameCenterManager* scores = services->scores)
            scores->Initialize();
    }
    CashTimer* timer = services->cashTimer;
    if (app && (!timer || !timer->IsCorrect()))
        app->RequestNetworkTime();
    // UpdateVersion runs first, and its result decides whether the update check is made.
    if (screen && services->sync && services->sync->UpdateVersion(screen->GetLua()))
        CheckForUpdate();
}

void MainMenuJob::Render(Vorn::Surface* target) {
    if (preload) {
        if (loading)
            loading->Render(target);
    } else if (screen) {
        screen->Render(target);
    }
    // Drawn last, so the banner lies over the loading screen as well as the menu.
    if (Achievements* banner = services->achievements)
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
    // A focus change during the preload is dropped and not passed on later.
    if (IsPreloaded() && services->shop)
        services->shop->OnFocusChanged(active);
}

void MainMenuJob::OnInputAreasChanged() {
    // Until the join the Lua state belongs to the preload thread, so the script may not be called
    // from here.
    if (IsPreloaded())
        UpdateHelpVisibility();
}

bool MainMenuJob::ShowNotice(const Vorn::NarrowString& text) {
    Mivo::Screen* menu = GetScreen();
    // False makes the application try again later, so a notice that comes during the preload is
    // not lost.
    if (!menu)
        return false;
    // A script without the popup is reported on the console by the call; the notice is not tried again.
    lua_State* L = menu->GetLua()->GetState();
    // The script receives its arguments in the order they are pushed: the text first, then the
    // kind.
    lua_pushstring(L, text.c_str());
    lua_pushstring(L, kNoticeKind);
    KrellixAI::CallScriptFunction(menu->GetLua(), KrellixAI::ScriptFunction::ShowPopup);
    return true;
}

void MainMenuJob::DumpMenuState() {
    if (Mivo::Screen* menu = GetScreen()) {
        menu->DumpState();
        LayoutDump::Screen("menu", menu, MenuApp::DisplayWidth(app), MenuApp::DisplayHeight(app));
    }
}

} // namespace KrellixAI
