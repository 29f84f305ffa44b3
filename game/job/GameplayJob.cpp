#include "game/job/GameplayJob.h"

#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/KrellixAIApplication.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/Loading.h"
#include "game/menu/MenuApp.h"

GameplayJob::GameplayJob(const Vorn::NarrowString& mapFile) : mapFile(mapFile) {}

GameplayJob::~GameplayJob() {
    // A job dropped while its preload waits for the player's answer lets the preload go on, so it can be joined.
    if (loading)
        loading->ReleaseGate();
    if (preload)
        preload->Join();
}

void GameplayJob::Initialize() {
    loading = new Loading(1);
    preload = std::make_unique<Vorn::Thread>();
    if (!preload->Start(&GameplayJob::PreloadEntry, this)) {
        // Without a thread nobody could wait for the answer: the level goes on without the question.
        preload.reset();
        loading->SetContinueState();
        loading->ReleaseGate();
        loading->SetLoaded(true);
        preloadDone = true;
    }
}

void GameplayJob::PreloadEntry(void* job) { static_cast<GameplayJob*>(job)->Preload(); }

void GameplayJob::Preload() {
    loading->SetContinueState();
    loading->CreateAutoAimScreen();
    loading->WaitAtGate();
    loading->SetLoaded(true);
    preloadDone.store(true, std::memory_order_release);
}

void GameplayJob::Update(float dt) {
    if (!loading)
        return;
    loading->Update(dt);
    if (!preloadDone.load(std::memory_order_acquire) || !loading->IsFinished())
        return;
    if (preload) {
        preload->Join();
        preload.reset();
    }
    bool backToMenu = loading->IsDownloadChosen();
    loading = nullptr;
    loaded = true;
    if (backToMenu) {
        if (Vorn::g_registry)
            Vorn::g_registry->SetBool("/internal/backtoarmory", true);
        if (KrellixAI::KrellixAIApplication* app = MenuApp::Get())
            app->SwitchJob(new MainMenuJob(app));
    }
}

void GameplayJob::Render(Vorn::Surface* target) {
    target->Clear(0);
    if (loading)
        loading->Render(target);
}

void GameplayJob::OnKeyDown(int key) {
    if (loading)
        loading->OnKeyDown(key);
}

void GameplayJob::OnTouchDown(int x, int y, int) {
    if (loading)
        loading->OnTouchDown(x, y);
}

void GameplayJob::OnTouchUp(int x, int y, int) {
    if (loading)
        loading->OnTouchUp(x, y);
}
