// The application's frame step, input routing, focus handling, saving and end.

#include "game/shell/KrellixAIApplication.h"

#include "engine/application/InputArea.h"
#include "engine/base/Console.h"
#include "engine/base/Leaving.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/network/Network.h"
#include "engine/system/Registry.h"
#include "platform/FrameHold.h"
#include "game/progression/Achievements.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioSession.h"
#include "game/network/CashTimer.h"
#include "game/progression/GameCenterManager.h"
#include "game/level/GameManager.h"
#include "game/job/EndGameJob.h"
#include "game/job/GameplayJob.h"
#include "game/job/IntermediateJob.h"
#include "game/job/MainMenuJob.h"
#include "game/progression/Mission.h"
#include "game/services/AirpushManager.h"
#include "game/services/ReminderPopup.h"
#include "game/network/ServerSync.h"
#include "game/store/Shop.h"
#include "game/audio/VibraController.h"
#include "platform/EngineClock.h"
#include "platform/WindowSystemLoss.h"

#include <cstdio>

namespace KrellixAI {

KrellixAIApplication::~KrellixAIApplication() {
    Platform::SetFrameHold(nullptr, nullptr);
    Platform::SetWindowSystemLossHook(nullptr, nullptr);
    // The jobs go before the services, which their loaders use (audio manager, shop, missions, server sync).
    SaveAndEndJobs();
    AnalyticsManager::Shutdown();
    GameCenterManager::Destroy();
    AnalyticsManager::ShutdownHook();
    AirpushManager::Destroy();
    AnalyticsManager::ShutdownHook();
    AnalyticsManager::ShutdownHook();
    ReminderPopup::Shutdown();
    ServerSync::Destroy();
    placement.clear();
    // A service someone else still holds saves nowhere from here on.
    if (shop)
        shop->SetShell(nullptr);
    if (cashTimer)
        cashTimer->SetShell(nullptr);
    cashTimer = nullptr;
    missions = nullptr;
    vibraController = nullptr;
    audioManager = nullptr;
    shop = nullptr;
    achievements = nullptr;
    services = Services();
    consoleQueue.clear();
    if (Vorn::Network::GetInstance())
        Vorn::Network::ReleaseInstance();
    Vorn::Leaving::SetSaveHook(nullptr, nullptr);
}

void KrellixAIApplication::SaveAndEndJobs() {
    // One save, after the jobs: a job still loading waits for its loader here, so the save reads a registry no
    // script is half-way through changing (the level's own end asks for it too).
    SaveEvent end(this);
    Save();
    endedWhileLoading = LoaderOwnsRegistry();
    pendingJob = nullptr;
    currentJob = nullptr;
}

void KrellixAIApplication::Update(float dt) {
    SaveEvent frame(this);
    if (launchHookPending) {
        AnalyticsManager::LaunchHook();
        launchHookPending = false;
    }
    if (!placement.empty()) {
        AnalyticsManager::PlacementHook(placement.c_str());
        placement.clear();
    }
    if (musicRecheckTimer > 0) {
        musicRecheckTimer -= dt;
        if (musicRecheckTimer <= 0 && audioManager)
            audioManager->SetOtherAudioPlaying(AudioSession::IsOtherAudioPlaying());
    }
    if (pendingJob) {
        // The job that goes joins its loader first: the sync's bookkeeping is in the registry.
        currentJob = pendingJob;
        pendingJob = nullptr;
        services.sync->Sync();
        KeepProgress();
        currentJob->Initialize();
    }
    if (dt > 0.1f)
        dt = 0.1f;
    // While a loader owns the registry the network time waits, as the saves do.
    bool registryFree = !LoaderOwnsRegistry();
    if (networkTimeDue && registryFree && cashTimer) {
        networkTimeDue = false;
        cashTimer->RequestNetworkTime();
    }
    if (cashTimer)
        cashTimer->Update(dt, registryFree);
    // Each frame steps the vibration loop; without it a loop would give its first pulse only and never end.
    if (vibraController)
        vibraController->Update(dt);
    std::uint64_t start = Vorn::GetTimeMs();
    // Queued console Lua waits for a game manager the main thread may touch: never one a preload is building (the
    // preload thread sets the current instance and runs its Lua state meanwhile).
    auto* gameplay = dynamic_cast<GameplayJob*>(currentJob.Get());
    bool levelBeingBuilt = gameplay && gameplay->IsPreloading();
    while (!levelBeingBuilt && GameManager::s_instance && !consoleQueue.empty()) {
        Vorn::NarrowString code = consoleQueue.front();
        consoleQueue.pop_front();
        if (Vorn::Lua* lua = GameManager::s_instance->GetLua())
            lua->RunString(code.c_str());
    }
    if (currentJob)
        currentJob->Update(dt);
    std::uint64_t end = Vorn::GetTimeMs();
    std::snprintf(frameTimeText, sizeof frameTimeText, "%c %f ms", char(168), double(end - start));
}

void KrellixAIApplication::Render(Vorn::Surface* target) {
    target->Clear(0);
    if (currentJob)
        currentJob->Render(target);
}

void KrellixAIApplication::OnKeyDown(int key) {
    if (currentJob)
        currentJob->OnKeyDown(key);
}

void KrellixAIApplication::OnKeyUp(int key) {
    if (currentJob)
        currentJob->OnKeyUp(key);
}

void KrellixAIApplication::OnTouchDown(int x, int y, int id) {
    if (currentJob)
        currentJob->OnTouchDown(x, y, id);
}

void KrellixAIApplication::OnTouchUp(int x, int y, int id) {
    if (currentJob)
        currentJob->OnTouchUp(x, y, id);
}

void KrellixAIApplication::OnTouchMove(int x, int y, int id) {
    if (id >= 256 && id <= 511)
        id = -1;
    if (currentJob)
        currentJob->OnTouchMove(x, y, id);
}

void KrellixAIApplication::OnResize(int width, int height) {
    if (currentJob)
        currentJob->OnResize(width, height);
}

void KrellixAIApplication::ScanInputAreas() {
    touchPadPresent = false;
    if (!(flags & kHighTouchIds))
        return;
    for (const Vorn::InputArea& area : GetInputAreas()) {
        if (area.id == 512) {
            touchPadPresent = true;
            touchPadWidth = area.width;
            touchPadHeight = area.height;
            return;
        }
    }
}

void KrellixAIApplication::OnInputAreasChanged() {
    ScanInputAreas();
    if (currentJob)
        currentJob->OnInputAreasChanged();
}

void KrellixAIApplication::OnFocusChanged(bool active) {
    // The job's pause and its focus handler ask for saves too: one focus loss writes one.
    SaveEvent change(this);
    if (!pendingJob && currentJob)
        currentJob->OnFocusChanged(active);
    // The desktop can end the program without another word once the window is in the background.
    if (!active)
        Save();
    if (active) {
        if (networkTimeRequested)
            AskNetworkTime();
        if (audioManager)
            audioManager->SetOtherAudioPlaying(AudioSession::IsOtherAudioPlaying());
    }
    if (!IsMovieDone()) {
        if (active) {
            ResumeMovie();
            AnalyticsManager::MovieResumeHook();
        } else {
            PauseMovie();
        }
    } else if (active) {
        AnalyticsManager::ResumeHook();
        AnalyticsManager::ActivityHook();
    } else {
        AnalyticsManager::PauseHook();
        AnalyticsManager::ActivityHook();
    }
}

void* KrellixAIApplication::OnAudioInterruption(void* data) {
    if (auto* app = static_cast<KrellixAIApplication*>(PlaybookApplication::s_instance))
        app->musicRecheckTimer = 0.25f;
    return data;
}

void KrellixAIApplication::RequestNetworkTime() {
    networkTimeRequested = true;
    AskNetworkTime();
}

void KrellixAIApplication::AskNetworkTime() {
    // The query reads its server from the registry: during a load, at the first frame after it.
    if (LoaderOwnsRegistry())
        networkTimeDue = true;
    else if (cashTimer)
        cashTimer->RequestNetworkTime();
}

void KrellixAIApplication::SetVibraController(VibraController* controller) {
    vibraController = controller;
    services.vibration = controller;
}

void KrellixAIApplication::SwitchJob(Job* job) {
    // The new reference is taken before the old one goes, so switching to the pending job keeps it alive.
    Vorn::SmartPtr<Job> next = job;
    pendingJob = next;
}

void KrellixAIApplication::PlayMap(const Vorn::NarrowString& mapFile) { SwitchJob(new GameplayJob(services, mapFile)); }

void KrellixAIApplication::EnterMainMenu() { SwitchJob(new MainMenuJob(this)); }

void KrellixAIApplication::EnterNextLevel(const Vorn::NarrowString& mapFile) {
    SwitchJob(new IntermediateJob(this, mapFile));
}

void KrellixAIApplication::EnterEndOfStory() { SwitchJob(new EndGameJob(this)); }

} // namespace KrellixAI
