#include "game/job/GameplayJob.h"

#include "engine/application/AssetDict.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/base/Console.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/level/GameManager.h"
#include "game/settings/Settings.h"
#include "game/services/Shell.h"
#include "game/world/Renderable.h"
#include "game/interface/MenuInGame.h"
#include "game/job/LevelLoadGuard.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/LayoutDump.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "game/progression/Achievements.h"
#include "game/progression/Stats.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

#include <cstdio>

namespace KrellixAI {

namespace {

constexpr const char* kGameScript = "GameLogic.lua";

// The application's engine side (movies, the display), null without an application.
Vorn::PlaybookApplication* EngineOf(const Services& services) {
    return services.shell ? services.shell->GetEngineApplication() : nullptr;
}

} // namespace

const char* GameplayJob::CutSceneOf(int storyLevel) {
    switch (storyLevel) {
    case 1:
        return "android_cs1.mp4";
    case 21:
        return "android_cs2.mp4";
    case 41:
        return "android_cs3.mp4";
    default:
        return nullptr;
    }
}

GameplayJob::GameplayJob(const Services& services, const Vorn::NarrowString& mapFile)
    : loadBudget(LevelLoadGuard::kInstructionBudget), services(&services), mapFile(mapFile),
      loading(new Loading(1, services)) {}

GameplayJob::~GameplayJob() {
    if (preload) {
        // Only a job dropped during loading gets here (leaving the game): the preload may wait at the gate for an
        // answer that will never come, so open it once and let the preload end without building the level; one
        // that builds it stops at the level scripts' next instructions.
        abandoned.store(true, std::memory_order_release);
        if (loading)
            loading->ReleaseGate();
        preload->Join();
        preloading = false;
    }
    gameManager = nullptr;
    loading = nullptr;
}

void GameplayJob::Initialize() {
    int sound = Settings::Get(RegistryKeys::kSound);
    Settings::Set(RegistryKeys::kLevelFile, mapFile.c_str());
    int storyLevel = Settings::Get(RegistryKeys::kStoryLevel);
    if (const char* movie = CutSceneOf(storyLevel)) {
        waitingForMovie = true;
        // While the screen changes to the cut-scene, not in the frame that leaves it for the loading screen.
        loading->MakeTextures();
        if (Vorn::PlaybookApplication* app = EngineOf(*services))
            app->PlayMovie(movie, sound * 10);
        if (services->audio)
            services->audio->Pause(true);
    }
    char event[64];
    if (storyLevel == 0)
        std::snprintf(event, sizeof event, "Survival started");
    else
        std::snprintf(event, sizeof event, "Story %i started", storyLevel);
    AnalyticsManager::LogEvent(event);
    if (!waitingForMovie)
        StartPreload();
}

void GameplayJob::StartPreload() {
    preloading = true;
    // The start-up's images not drawn yet get their textures over the loading screen's frames, while the level is
    // built; gathered before the preload starts, so the list holds none of the level's own.
    if (Vorn::g_assetDict)
        textureUploads.Gather(*Vorn::g_assetDict);
    preload = std::make_unique<Vorn::Thread>();
    // The level's scripts run on it.
    if (preload->Start(&GameplayJob::PreloadEntry, this, Vorn::Thread::kScriptStackBytes))
        return;
    // Without a thread nobody could wait for the answer: the level is built here, without the question.
    preload.reset();
    loading->SetContinueState();
    loading->ReleaseGate();
    levelRefused.store(!LoadLevel(mapFile), std::memory_order_relaxed);
    levelLoaded.store(true, std::memory_order_release);
    loading->SetLoaded(true);
}

bool GameplayJob::IsLoaderWorking() const {
    return preload && !levelLoaded.load(std::memory_order_acquire) && !(loading && loading->IsWaitingAtGate());
}

void GameplayJob::PreloadEntry(void* job) { static_cast<GameplayJob*>(job)->Preload(); }

void GameplayJob::Preload() {
    loading->SetContinueState();
    loading->CreateAutoAimScreen();
    loading->WaitAtGate();
    if (abandoned.load(std::memory_order_acquire))
        return;
    building.store(true, std::memory_order_release);
    LoadLevel(mapFile);
    levelLoaded.store(true, std::memory_order_release);
    loading->SetLoaded(true);
}

bool GameplayJob::LoadLevel(const Vorn::NarrowString& file) {
    Shell* app = services->shell;
    gameManager = nullptr;   // at most one world at a time
    KrellixAI::Renderable::s_gameScale = Shell::GameScaleOf(app);
    gameManager = new GameManager(kGameScript, new KrellixAI::Stats(), *services);
    Vorn::PlaybookApplication* engine = EngineOf(*services);
    Vorn::Display* screen = engine ? engine->GetDisplay() : nullptr;
    if (screen && screen->GetSurface()) {
        Vorn::Surface* display = screen->GetSurface();
        gameManager->SetViewSize(display->width, display->height);
    }
    gameManager->SetTouchControlsMode(!(app && app->IsTouchPadPresent()));
    bool playable = false;
    {
        // A script the guard stops is reported by the Lua host, and the level is built with what it made.
        LevelLoadGuard guard(gameManager->GetLua(), abandoned, loadBudget, loadTimeLimitMs);
        playable = gameManager->LoadMap(file.c_str()) && gameManager->OnLevelLoaded() &&
                   !abandoned.load(std::memory_order_acquire);
    }
    if (!playable)
        Vorn::ConsolePrint("GameplayJob: %s cannot be played; back to the menu", file.c_str());
    if (&file != &mapFile)
        mapFile = file;   // the developer command's map (the preload passes the job's own)
    levelRefused.store(!playable, std::memory_order_relaxed);
    return playable;
}

bool GameplayJob::FinishPreload() {
    if (!levelLoaded.load(std::memory_order_acquire) || !loading->IsFinished()) {
        textureUploads.Step();
        return false;
    }
    bool download = loading->IsDownloadChosen();
    if (preload) {
        preload->Join();
        preload.reset();
    }
    // The level's first frame follows in this one; what was not made yet is made where it is first drawn.
    textureUploads.Clear();
    preloading = false;
    loading = nullptr;
    if (download) {
        Settings::Set(RegistryKeys::kBackToArmory, true);
        Settings::Set(RegistryKeys::kBackToArmoryCash, true);
        ReturnToMenu();
        return false;
    }
    return true;
}

void GameplayJob::ReturnToMenu() {
    gameManager = nullptr;
    if (Shell* app = services->shell)
        app->SwitchJob(new MainMenuJob(app));
}

void GameplayJob::Update(float dt) {
    if (waitingForMovie) {
        Vorn::PlaybookApplication* app = EngineOf(*services);
        if (app && !app->IsMovieDone())
            return;
        waitingForMovie = false;
        if (services->audio)
            services->audio->Pause(false);
        StartPreload();
        return;
    }
    if (KrellixAI::Achievements* banner = services->achievements)
        banner->Update(dt);
    if (preloading) {
        loading->Update(dt);
        if (!FinishPreload())
            return;
    }
    if (levelRefused.load(std::memory_order_relaxed)) {
        levelRefused.store(false, std::memory_order_relaxed);
        ReturnToMenu();
        return;
    }
    if (!gameManager)
        return;
    gameManager->Update(dt);
    gameManager->AskWeaponQuestions();
}

void GameplayJob::Render(Vorn::Surface* target) {
    if (waitingForMovie) {
        target->Clear(0);
        return;
    }
    if (preloading) {
        loading->Render(target);
    } else if (gameManager) {
        gameManager->Render(target);
        gameManager->RenderOverlay(target);
    } else {
        target->Clear(0);   // a refused level, for the frame before the menu
        return;
    }
    // The achievement banner last, over everything else.
    if (KrellixAI::Achievements* banner = services->achievements)
        banner->Render(target);
}

void GameplayJob::OnKeyDown(int key) {
    if (preloading)
        loading->OnKeyDown(key);
    else if (gameManager)
        gameManager->OnKeyDown(key);
}

void GameplayJob::OnKeyUp(int key) {
    if (!preloading && gameManager)
        gameManager->OnKeyUp(key);
}

void GameplayJob::OnTouchUp(int x, int y, int id) {
    if (preloading) {
        if (id >= 256)
            return;
        // Built but not joined yet: the release reaches the loading screen, never the level.
        if (levelLoaded.load(std::memory_order_acquire))
            loading->SetLoaded(false);
        else
            loading->OnTouchUp(x, y);
    } else if (gameManager) {
        gameManager->OnTouchUp(x, y, id);
    }
}

void GameplayJob::OnTouchDown(int x, int y, int id) {
    if (preloading) {
        if (id < 256)
            loading->OnTouchDown(x, y);
    } else if (gameManager) {
        gameManager->OnTouchDown(x, y, id);
    }
}

void GameplayJob::OnTouchMove(int x, int y, int id) {
    if (!preloading && gameManager)
        gameManager->OnTouchMove(x, y, id);
}

void GameplayJob::OnResize(int width, int height) {
    if (!preloading && gameManager)
        gameManager->SetViewSize(width, height);
}

void GameplayJob::OnFocusChanged(bool active) {
    if (!preloading && gameManager)
        gameManager->SetActive(active);
}

void GameplayJob::OnInputAreasChanged() {
    if (preloading || !gameManager)
        return;
    Shell* app = services->shell;
    gameManager->SetTouchControlsMode(!(app && app->IsTouchPadPresent()));
}

bool GameplayJob::ShowNotice(const Vorn::NarrowString& text) {
    if (preloading || !gameManager || !gameManager->IsPausedInMenu())
        return false;
    KrellixAI::MenuInGame* menu = gameManager->state.owned.menuInGame.Get();
    Mivo::Screen* screen = menu ? menu->GetScreen() : nullptr;
    if (!screen)
        return false;
    lua_State* L = screen->GetLua()->GetState();
    lua_pushstring(L, text.c_str());
    lua_pushstring(L, MainMenuJob::kNoticeKind);
    KrellixAI::CallScriptFunction(screen->GetLua(), KrellixAI::ScriptFunction::ShowPopup);
    return true;
}

void GameplayJob::DumpMenuState() {
    if (preloading) {
        // The loading screen with the auto-aim question while it is asked.
        if (loading)
            loading->DumpLayout(MenuApp::DisplayWidth(services->shell), MenuApp::DisplayHeight(services->shell));
        return;
    }
    if (!gameManager)
        return;
    KrellixAI::MenuInGame* menu = gameManager->state.owned.menuInGame.Get();
    if (Mivo::Screen* screen = menu ? menu->GetScreen() : nullptr) {
        screen->DumpState();
        LayoutDump::Screen("ingame", screen, gameManager->state.viewWidth, gameManager->state.viewHeight);
    }
    KrellixAI::DumpInterfaceLayout(gameManager.Get());
}

} // namespace KrellixAI
