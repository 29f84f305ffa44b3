#include "game/job/InitJob.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/progression/Achievements.h"
#include "game/AnalyticsManager.h"
#include "game/AudioManager.h"
#include "game/GameSettings.h"
#include "game/GfxAsset.h"
#include "game/KrellixAIApplication.h"
#include "game/progression/Mission.h"
#include "game/SaveFiles.h"
#include "game/network/ServerSync.h"
#include "game/store/Shop.h"
#include "game/job/MainMenuJob.h"

#include <algorithm>

using KrellixAI::Achievements;
using KrellixAI::Mission;
using KrellixAI::Shop;

namespace {

constexpr const char* kSyncScriptPath = "save/ServerSyncZTK.lua";
constexpr const char* kSyncDownloadPath = "/zentarok/sync_data/ServerSyncZTK.dat";

} // namespace

InitJob::InitJob(KrellixAI::KrellixAIApplication* application)
    : app(application), resolutionClass(KrellixAI::KrellixAIApplication::GetResolutionClass()) {
    if (Vorn::g_assetDict) {
        splash = Vorn::g_assetDict->Get<Vorn::Surface>("plate/splash.@linear");
        logo = Vorn::g_assetDict->Get<Vorn::Surface>("plate/logo.");
    }
}

InitJob::~InitJob() {
    // Released while loading (the console's "exit"): the loader still uses the registry and the dictionary.
    if (loader) {
        loader->Join();
        if (app)
            app->SetStartupLoaderRunning(false);
    }
}

void InitJob::Initialize() {
    loader = std::make_unique<Vorn::Thread>();
    if (app)
        app->SetStartupLoaderRunning(true);
    if (!loader->Start(&InitJob::LoadEntry, this)) {
        // No thread to be had: load here, so the game still starts (the first frame comes later).
        Vorn::ConsolePrint("start-up: no loader thread; loading on the main thread");
        Load();
    }
}

void InitJob::LoadEntry(void* job) { static_cast<InitJob*>(job)->Load(); }

void InitJob::LoadAtlases() {
    static constexpr const char* kCommon[] = {"atlas.xml@linear",           "atlas-hole.xml@linear",
                                              "atlas-player.xml@linear",    "atlas-tentacler.xml@linear",
                                              "atlas-fish.xml@linear",      "atlas-menu.xml@linear",
                                              "atlas-bg.xml@linear"};
    Vorn::AssetDict* assets = Vorn::g_assetDict.Get();
    if (!assets)
        return;
    for (const char* name : kCommon)
        assets->LoadAtlas(name);
    if (resolutionClass != 1) {
        assets->LoadAtlas("atlas-tentacler2.xml@linear");
        assets->LoadAtlas("atlas-squeezer.xml@linear");
    }
    if (resolutionClass == 0) {
        assets->LoadAtlas("atlas-hound.xml@linear");
        assets->LoadAtlas("atlas-w4.xml@linear");
    }
}

int InitJob::LoadSaves() {
    const char* key = Vorn::g_registry->GetString(GameSettings::kSaveKeyPath);
    if (!key || !*key) {
        Vorn::ConsolePrint("save: no save key is set (%s); saves are not read", GameSettings::kSaveKeyPath);
        return 0;
    }
    return SaveFiles::LoadNewest(*Vorn::g_registry, Vorn::NarrowString(key));
}

void InitJob::ConfigureServerSync() {
    const char* server = Vorn::g_registry->GetString(GameSettings::kSyncServerPath);
    Vorn::NarrowString url;
    if (server && *server) {
        url = "http://";
        url += server;
        url += kSyncDownloadPath;
    }
    ServerSync::GetInstance()->Init(kSyncScriptPath, url);
}

void InitJob::MarkFirstRun() {
    Vorn::Registry& registry = *Vorn::g_registry;
    bool firstRun = true;
    registry.TryGetBool("/krellix/firstrun", &firstRun);
    registry.SetBool("/internal/firstrun", firstRun);
    registry.SetBool("/krellix/firstrun", false);
    bool autoAim = false;
    if (!registry.TryGetBool("/krellix/settings/autoaim", &autoAim)) {
        registry.SetBool("/krellix/settings/autoaim", false);
        registry.SetBool("/internal/autoaimask", true);
    }
}

void InitJob::Load() {
    if (AudioManager::s_instance)
        AudioManager::s_instance->LoadSounds();
    LoadAtlases();
    if (Vorn::g_registry) {
        Vorn::g_registry->Load("defaultconfig.xml", true, nullptr);
        nextSaveSlot = LoadSaves();
        ConfigureServerSync();
        ServerSync::GetInstance()->Sync();
        MarkFirstRun();
        Vorn::g_registry->SetBool("/internal/dataloaded", true);
    }
    if (Shop::s_instance)
        Shop::s_instance->Load();
    if (Mission::s_instance)
        Mission::s_instance->Load();
    placement = "launch";
    AnalyticsManager::PostInitHook();
    // The sprite pivot table is read here, after the saves and before the banner.
    KrellixAI::GfxAsset::LoadPivotDb("pivot.db");
    banner = new Achievements();
    loaded.store(true, std::memory_order_release);
}

void InitJob::Update(float dt) {
    if (movieStarted) {
        if (app && app->IsMovieDone()) {
            app->SwitchJob(new MainMenuJob(app));
            if (Vorn::g_registry && !Vorn::g_registry->GetBool("/internal/firstrun"))
                AnalyticsManager::ReturningUserHook();
            AnalyticsManager::MenuReachedHook();
            AnalyticsManager::ResumeHook();
        }
        return;
    }
    elapsed += dt;
    if (!IsLoaded())
        return;
    if (!handedOver) {
        if (loader) {
            loader->Join();
            loader.reset();
        }
        handedOver = true;
        if (app) {
            app->SetStartupLoaderRunning(false);
            app->OnStartupLoaded(nextSaveSlot, placement, banner);
        }
    }
    if (elapsed > kLogoSeconds && app) {
        int sound = Vorn::g_registry ? Vorn::g_registry->GetInt("/krellix/settings/sound") : 0;
        app->PlayMovie(kIntroMovie, sound * 10);
        movieStarted = true;
    }
}

void InitJob::Render(Vorn::Surface* target) {
    if (movieStarted || elapsed < kLogoSeconds) {
        target->Clear(0);
        if (!movieStarted && logo) {
            Vorn::Rect whole{0, 0, logo->width, logo->height};
            target->Blit(float((target->width - logo->width) / 2), float((target->height - logo->height) / 2),
                         logo, whole);
        }
        return;
    }
    if (!splash || splash->width <= 0 || splash->height <= 0)
        return;
    float background[2];
    KrellixAI::KrellixAIApplication::BackgroundSizeFor(resolutionClass, background);
    float s = std::max(float(target->height) / background[1], float(target->width) / background[0]);
    Vector<float> scale(s * background[0] / float(splash->width), s * background[1] / float(splash->height));
    Vorn::Rect whole{0, 0, splash->width, splash->height};
    target->BlitRotated(splash, 0, 0, 0, scale, Vector<float>(0, 0), 0, whole);
}
