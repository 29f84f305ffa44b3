#include "game/job/GameplayJob.h"

#include "engine/base/Console.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/AnalyticsManager.h"
#include "game/AudioManager.h"
#include "game/FloatToInt.h"
#include "game/GameManager.h"
#include "game/KrellixAIApplication.h"
#include "game/Renderable.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"
#include "game/progression/Achievements.h"
#include "game/progression/Stats.h"
#include "game/script/ScriptCatalogue.h"
#include "gui/Screen.h"

#include <cstdio>

namespace {

constexpr const char* kGameScript = "GameLogic.lua";

int RegistryInt(const char* path) {
    int value = 0;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(path, &value);
    return value;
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

GameplayJob::GameplayJob(const Vorn::NarrowString& mapFile) : mapFile(mapFile), loading(new Loading(1)) {}

GameplayJob::~GameplayJob() {
    if (preload) {
        // Only a job dropped during loading gets here (the console's "exit"): the preload may wait at the gate for
        // an answer that will never come, so open it once and let the preload end without building the level.
        abandoned.store(true, std::memory_order_release);
        if (loading)
            loading->ReleaseGate();
        preload->Join();
    }
    gameManager = nullptr;
    loading = nullptr;
}

void GameplayJob::Initialize() {
    int sound = RegistryInt("/krellix/settings/sound");
    if (Vorn::g_registry)
        Vorn::g_registry->SetString("/internal/levelfile", mapFile.c_str());
    int storyLevel = RegistryInt("/internal/storylevel");
    if (const char* movie = CutSceneOf(storyLevel)) {
        waitingForMovie = true;
        if (KrellixAI::KrellixAIApplication* app = MenuApp::Get())
            app->PlayMovie(movie, sound * 10);
        if (AudioManager::s_instance)
            AudioManager::s_instance->Pause(true);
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
    preload = std::make_unique<Vorn::Thread>();
    if (preload->Start(&GameplayJob::PreloadEntry, this))
        return;
    // Without a thread nobody could wait for the answer: the level is built here, without the question.
    preload.reset();
    loading->SetContinueState();
    loading->ReleaseGate();
    levelRefused.store(!LoadLevel(mapFile), std::memory_order_relaxed);
    levelLoaded.store(true, std::memory_order_release);
    loading->SetLoaded(true);
}

void GameplayJob::PreloadEntry(void* job) { static_cast<GameplayJob*>(job)->Preload(); }

void GameplayJob::Preload() {
    loading->SetContinueState();
    loading->CreateAutoAimScreen();
    loading->WaitAtGate();
    if (abandoned.load(std::memory_order_acquire))
        return;
    LoadLevel(mapFile);
    levelLoaded.store(true, std::memory_order_release);
    loading->SetLoaded(true);
}

bool GameplayJob::LoadLevel(const Vorn::NarrowString& file) {
    KrellixAI::KrellixAIApplication* app = MenuApp::Get();
    gameManager = nullptr;   // at most one world at a time
    KrellixAI::Renderable::s_gameScale = KrellixAI::KrellixAIApplication::GetGameScale(app);
    gameManager = new GameManager(kGameScript, new KrellixAI::Stats());
    if (app && app->GetDisplay() && app->GetDisplay()->GetSurface()) {
        Vorn::Surface* display = app->GetDisplay()->GetSurface();
        gameManager->SetViewSize(display->width, display->height);
    }
    gameManager->SetTouchControlsMode(!(app && app->IsTouchPadPresent()));
    bool playable = gameManager->LoadMap(file.c_str()) && gameManager->OnLevelLoaded();
    if (!playable)
        Vorn::ConsolePrint("GameplayJob: %s cannot be played; back to the menu", file.c_str());
    if (&file != &mapFile)
        mapFile = file;   // the developer command's map (the preload passes the job's own)
    levelRefused.store(!playable, std::memory_order_relaxed);
    return playable;
}

bool GameplayJob::FinishPreload() {
    if (!levelLoaded.load(std::memory_order_acquire) || !loading->IsFinished())
        return false;
    bool download = loading->IsDownloadChosen();
    if (preload) {
        preload->Join();
        preload.reset();
    }
    preloading = false;
    loading = nullptr;
    if (download) {
        if (Vorn::g_registry) {
            Vorn::g_registry->SetBool("/internal/backtoarmory", true);
            Vorn::g_registry->SetBool("/internal/backtoarmorycash", true);
        }
        ReturnToMenu();
        return false;
    }
    return true;
}

void GameplayJob::ReturnToMenu() {
    gameManager = nullptr;
    if (KrellixAI::KrellixAIApplication* app = MenuApp::Get())
        app->SwitchJob(new MainMenuJob(app));
}

void GameplayJob::Update(float dt) {
    if (waitingForMovie) {
        KrellixAI::KrellixAIApplication* app = MenuApp::Get();
        if (app && !app->IsMovieDone())
            return;
        waitingForMovie = false;
        if (AudioManager::s_instance)
            AudioManager::s_instance->Pause(false);
        StartPreload();
        return;
    }
    if (KrellixAI::Achievements* banner = KrellixAI::Achievements::GetInstance())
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
    AskHudQuestions();
}

void GameplayJob::AskHudQuestions() {
    Vorn::Lua* lua = gameManager->GetLua();
    if (!lua || !lua->IsValid())
        return;
    // A question the script cannot answer reads as 0 (its failure is no answer), except the slow-down: the
    // player's acceleration then stays as it was, rather than stopping the player.
    using KrellixAI::ScriptFunction;
    KrellixAI::EntityManager* entities = gameManager->entityManager;
    double reload = 0, ammo[2] = {0, 0}, weapon = 0, bought = 0;
    double slowDown = entities ? entities->playerAcceleration : 0;
    KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckReload, &reload);
    KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckAmmo, ammo);
    KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckWeapon, &weapon);
    KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckWeaponSlowDown, &slowDown);
    KrellixAI::CallScriptForNumbers(lua, ScriptFunction::CheckNumBoughtWeapons, &bought);

    // Script numbers may be anything: kept inside the int range.
    using KrellixAI::TruncateToInt;
    hud.weapon = TruncateToInt(float(weapon));
    hud.boughtWeapons = TruncateToInt(float(bought));
    hud.reload = float(reload);
    int a = TruncateToInt(float(ammo[0])), b = TruncateToInt(float(ammo[1]));
    hud.ammoChanged = a != hud.ammo[0] || b != hud.ammo[1];
    hud.ammo[0] = a;
    hud.ammo[1] = b;

    KrellixAI::Hud* panel = gameManager->GetHud();
    if (panel) {
        panel->weaponIndex = hud.weapon;
        panel->boughtWeapons = hud.boughtWeapons;
    }
    if (entities)
        entities->playerAcceleration = float(slowDown);
    if (panel) {
        panel->SetReloadProgress(hud.reload);
        panel->SetAmmunition(a, b);
    }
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
    if (KrellixAI::Achievements* banner = KrellixAI::Achievements::GetInstance())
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
    KrellixAI::KrellixAIApplication* app = MenuApp::Get();
    gameManager->SetTouchControlsMode(!(app && app->IsTouchPadPresent()));
}

void GameplayJob::DumpMenuState() {
    if (preloading || !gameManager)
        return;
    KrellixAI::MenuInGame* menu = gameManager->owned.menuInGame.Get();
    if (Mivo::Screen* screen = menu ? menu->GetScreen() : nullptr)
        screen->DumpState();
}
