#pragma once
// MainMenuJob: the main menu. The menu itself is data: a GUI screen whose script "menu/mainmenu.lua" builds every
// page and button. The job starts the menu music, builds the screen and runs the script on a preload thread while
// the loading screen is shown, then hands the screen every update, drawing, touch and key.
//
// The script's native services: the job as the global "callback" (Lua class "MainMenuJob": start a game, save,
// reset data, open a web address, exit, the chair animation's arithmetic and several hooks), the registry as
// "registry", the free-cash timer as "CashTimer", and the Lua classes of the audio manager, vibration controller,
// shop, missions and score service. The first completed preload of a run starts the score service; every one
// asks for network time while the free-cash timer has none; the update check runs once per run.
//
// Main thread, except the preload, which owns the menu screen until the main thread has joined it.

#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/system/Lunar.h"
#include "game/job/Job.h"
#include "game/services/Services.h"

#include <atomic>
#include <memory>

namespace Mivo {
class Screen;
}

namespace KrellixAI {

class AudioManager;
class Loading;
class Shell;

class MainMenuJob : public Job, public Vorn::LunarObject {
public:
    static constexpr const char* kScript = "menu/mainmenu.lua";
    static constexpr const char* kMusic = "menu.ogg";
    static constexpr const char* kVersion = "1.5";
    static constexpr float kChairBaseX = -65, kChairBaseY = 85;
    static constexpr float kChairOffsetX = -14, kChairOffsetY = 64;

    // The application (null without one) outlives the job.
    explicit MainMenuJob(Shell* app);
    ~MainMenuJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnKeyDown(int key) override;
    void OnTouchUp(int x, int y, int id) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchMove(int x, int y, int id) override;
    void OnFocusChanged(bool active) override;
    void OnInputAreasChanged() override;
    void DumpMenuState() override;
    bool IsLoaderRunning() const override { return preload != nullptr; }
    bool IsLoaderWorking() const override { return preload && !preloadDone.load(std::memory_order_acquire); }
    // The menu's popup ("ShowPopup"), once the menu is built.
    bool ShowNotice(const Vorn::NarrowString& text) override;
    // The popup kind a notice is shown with (the menu scripts title it by kind).
    static constexpr const char* kNoticeKind = "ProgressNotice";

    static void PreloadEntry(void* job);
    void Preload();
    void UpdateHelpVisibility();
    void CheckForUpdate();

    bool IsPreloaded() const { return !preload && preloadDone.load(std::memory_order_acquire); }
    Mivo::Screen* GetScreen() const { return IsPreloaded() ? screen.Get() : nullptr; }
    Loading* GetLoadingScreen() const { return loading.Get(); }
    // The score service still waits for the first completed preload of the run (tests reset it).
    static std::atomic<bool> s_scoreServicePending;

    // --- Lua class "MainMenuJob" (MainMenuJobLua.cpp) -------------------------------------------------------
    static const char className[];
    static const Vorn::Lunar<MainMenuJob>::MethodEntry methods[];
    int StartGame(lua_State* L);
    int ChairReset(lua_State* L);
    int ChairStep(lua_State* L);
    int ResetData(lua_State* L);
    int Url(lua_State* L);
    int Save(lua_State* L);
    int Tapjoy(lua_State* L);
    int SwitchGameCenter(lua_State* L);
    int LogEvent(lua_State* L);
    int UpdateEpoch(lua_State* L);
    int ExitApplication(lua_State* L);
    int Heyzap(lua_State* L);
    int VideoAd(lua_State* L);
    int GetControlSize(lua_State* L);
    int Playhaven(lua_State* L);
    int UpdateGame(lua_State* L);

private:
    // Touch ids above the low eight bits (and the -1 of the far touches) never reach the menu.
    Mivo::Screen* TouchTarget(int id) const { return (id & ~0xFF) == 0 ? GetScreen() : nullptr; }
    void OnPreloadJoined();

    Shell* app;
    const Services* services;   // the application's (none without one)
    std::unique_ptr<Vorn::Thread> preload;
    std::atomic<bool> preloadDone{false};
    Vorn::SmartPtr<Loading> loading;
    Vorn::SmartPtr<Mivo::Screen> screen;
    Vorn::SmartPtr<AudioManager> audioManager;
    float chairBase[2] = {0, 0};
    float chairOffset[2] = {0, 0};
    float lastStep[2] = {0, 0};
    float chairPosition[2] = {0, 0};
    float chairSecond[2] = {0, 0};
};

} // namespace KrellixAI
