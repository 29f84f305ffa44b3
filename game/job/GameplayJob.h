#pragma once
// GameplayJob: one level being played, from the choice of a map to the moment the player leaves it. A new job is
// made for every start, restart and continuation of a level.
//
// Before story levels 1, 21 and 41 a cut-scene movie plays first (sounds paused, the screen black, input dropped).
// Then a preload thread builds the level behind the loading screen: it shows the auto-aim question, waits at the
// screen's gate until the question's script releases it, builds the game manager with "GameLogic.lua" and loads
// the map. Meanwhile the loading screen's frames make the textures of the start-up's images that nothing has drawn
// yet, a few a frame (TextureUploads). Once the level is built and the loading screen is done, the main thread
// joins the preload and, in the same frame and every frame after, runs the game manager and has it ask the
// gameplay script its five weapon questions (the HUD and the player's slow-down,
// GameManager::AskWeaponQuestions). A map that cannot be played (missing, damaged, or without a player) sends the
// player back to the main menu; a map whose script the guard of the level's scripts stops (LevelLoadGuard,
// LevelScripts.h) is reported and built with what the script made. A job that goes while its level is built stops
// the level's scripts at once.
//
// Input goes to the loading screen while the preload runs and to the game manager afterwards.
// Threads: the main thread, except Preload (and the LoadLevel it runs), which runs on the preload thread and
// touches nothing the main thread uses until the join.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "game/job/Job.h"
#include "game/job/TextureUploads.h"
#include "game/script/LevelScripts.h"
#include "game/services/Services.h"

#include <atomic>
#include <memory>

namespace KrellixAI {

class GameManager;
class Loading;

class GameplayJob : public Job {
public:
    // The cut-scene movie before a story level; null for the others.
    static const char* CutSceneOf(int storyLevel);

    // Opens the gameplay loading screen with its gate closed. The services are handed on to the level; the caller
    // keeps them alive longer than the job.
    GameplayJob(const Services& services, const Vorn::NarrowString& mapFile);
    // Stops a preload still waiting for the question or building the level (its scripts stop at once), joins it,
    // then frees the level.
    ~GameplayJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchMove(int x, int y, int id) override;
    void OnTouchUp(int x, int y, int id) override;
    void OnResize(int width, int height) override;
    void OnFocusChanged(bool active) override;
    void OnInputAreasChanged() override;
    // The in-game menu's control tree and the places of the menu, HUD and pads to the console once the level
    // plays; the loading screen's places (with the question) while it loads.
    void DumpMenuState() override;
    bool IsLoaderRunning() const override { return preload != nullptr; }
    // The preload works until the level is built, except while it waits at the gate for the player's answer.
    bool IsLoaderWorking() const override;
    // The in-game menu's popup, while the game is paused in that menu.
    bool ShowNotice(const Vorn::NarrowString& text) override;

    // Builds the game manager for a map, replacing the one there is: on the preload thread, or on the main thread
    // for the developer command "map". False when the map was refused; the next update then returns to the menu.
    bool LoadLevel(const Vorn::NarrowString& file);

    // The level is up: built and the preload joined (the developer command "map" acts only then).
    bool IsLoaded() const { return levelLoaded.load(std::memory_order_acquire) && !preloading && !waitingForMovie; }
    bool IsWaitingForMovie() const { return waitingForMovie; }
    bool IsPreloading() const { return preloading; }
    // The preload is past the gate: it builds the level (or has built it).
    bool IsBuildingLevel() const { return building.load(std::memory_order_acquire); }
    const Vorn::NarrowString& GetMapFile() const { return mapFile; }
    // Before Initialize: the instruction budget and time limit of the level's scripts while it is built
    // (LevelLoadGuard::kInstructionBudget and LevelScripts::kLoadTimeMs unless set).
    void SetLoadBudget(long long instructions, int timeLimitMs = LevelScripts::kLoadTimeMs) {
        loadBudget = instructions;
        loadTimeLimitMs = timeLimitMs;
    }
    Loading* GetLoadingScreen() const { return loading.Get(); }
    GameManager* GetGameManager() const { return preloading ? nullptr : gameManager.Get(); }

private:
    static void PreloadEntry(void* job);
    void StartPreload();
    void Preload();
    // Joins the preload once the level is built and the loading screen done; false while it is not (a frame of the
    // loading screen, which makes some of the start-up's textures).
    bool FinishPreload();
    void ReturnToMenu();

    bool waitingForMovie = false;
    bool preloading = false;   // the loading screen is up: from the start of the preload to the level's first frame
    std::unique_ptr<Vorn::Thread> preload;   // from the start of the preload to its join
    TextureUploads textureUploads;
    std::atomic<bool> levelLoaded{false};   // the preload's last write
    std::atomic<bool> levelRefused{false};
    std::atomic<bool> abandoned{false};     // the job goes while loading: build nothing, stop the level's scripts
    std::atomic<bool> building{false};      // the preload passed the gate
    long long loadBudget;
    int loadTimeLimitMs = LevelScripts::kLoadTimeMs;
    const Services* services;
    Vorn::NarrowString mapFile;
    Vorn::SmartPtr<Loading> loading;
    Vorn::SmartPtr<GameManager> gameManager;
};

} // namespace KrellixAI
