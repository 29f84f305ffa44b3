#pragma once
// MainMenuJob: the main menu. Initialize starts a preload thread that builds the menu's GUI screen and runs
// "menu/mainmenu.lua" in its Lua state (with the application's globals, the registry as "registry" and the job as
// "callback"); once the preload has been joined, the screen gets every frame and every touch and key.
// Only the shell's part of the menu exists yet (the Lua methods "StartGame", "Save", "ExitApplication",
// "GetControlSize"); the loading screen, music, shop and the other methods come with the menu work.
// Main thread, except the preload, which owns the screen until it is joined.

#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "engine/system/Lunar.h"
#include "game/job/Job.h"

#include <atomic>
#include <memory>

namespace KrellixAI {
class KrellixAIApplication;
}
namespace Mivo {
class Screen;
}

class MainMenuJob : public Job, public Vorn::LunarObject {
public:
    static constexpr const char* kScript = "menu/mainmenu.lua";

    explicit MainMenuJob(KrellixAI::KrellixAIApplication* app);
    ~MainMenuJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnKeyDown(int key) override;
    void OnTouchUp(int x, int y, int id) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchMove(int x, int y, int id) override;
    void OnFocusChanged(bool active) override;
    void DumpMenuState() override;

    static void PreloadEntry(void* job);
    void Preload();
    bool IsPreloaded() const { return !preload && preloadDone.load(std::memory_order_acquire); }
    Mivo::Screen* GetScreen() const { return IsPreloaded() ? screen.Get() : nullptr; }

    // Lua methods.
    int StartGame(lua_State* L);
    int Save(lua_State* L);
    int ExitApplication(lua_State* L);
    int GetControlSize(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<MainMenuJob>::MethodEntry methods[];

private:
    KrellixAI::KrellixAIApplication* app;
    Vorn::SmartPtr<Mivo::Screen> screen;
    std::unique_ptr<Vorn::Thread> preload;
    std::atomic<bool> preloadDone{false};
};
