/*
 * Runs start-up in two strands: Load does the slow work, normally on a loader thread, while Update
 * counts frame time and Render draws the plates. Load leaves its results in members and sets the
 * loaded flag last. Update polls that flag, and HandOver joins the thread and passes the results
 * to the application one time. After that Update starts the movie and, once it has ended, asks for
 * the switch to the menu. The destructor goes through the same HandOver, so a job released early
 * still delivers what was loaded.
 */
#include "game/job/InitJob.h"

#include "engine/application/AssetDict.h"
#include "engine/application/AssetPrefetch.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/base/Console.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/progression/Achievements.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/settings/Settings.h"
#include "game/world/GfxAsset.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "game/services/Shell.h"
#include "game/progression/Mission.h"
#include "game/progression/SaveFiles.h"
#include "game/network/ServerSync.h"
#include "game/store/Shop.h"
#include "game/job/MainMenuJob.h"

#include <algorithm>
#include <chrono>

namespace KrellixAI {

using KrellixAI::Achievements;
using KrellixAI::Mission;
using KrellixAI::Shop;

namespace {

constexpr const char* kSyncScriptPath = "save/ServerSyncZTK.lua";
constexpr const char* kSyncDownloadPath = "/zentarok/sync_data/ServerSyncZTK.dat";
constexpr const char* kNothingLoaded = "your saved progress could not be read (the save files are damaged), so the "
                                       "game starts afresh.";
constexpr const char* kOlderLoaded = "a save file could not be read (it is damaged): the game goes on from the "
                                     "newest save that could.";

} // namespace

// Services::None() stands in without an application, so services can be dereferenced without a
// test; only its entries need one. The plates are fetched here because the dictionary belongs to
// the loader once Initialize has started it.
InitJob::InitJob(Shell* application)
    : app(application), services(application ? &application->GetServices() : &Services::None()),
      resolutionClass(application ? application->GetResolutionClass() : -1) {
    if (Vorn::g_assetDict) {
        splash = Vorn::g_assetDict->Get<Vorn::Surface>("plate/splash.@linear");
        logo = Vorn::g_assetDict->Get<Vorn::Surface>("plate/logo.");
    }
}

InitJob::~InitJob() {
    // Released while loading (the console's "exit"): the loader still uses the registry and the dictionary. Its
    // results still reach the application, so the save of the end goes into the right file.
    if (loader)
        HandOver();
}

void InitJob::Initialize() {
    loader = std::make_unique<Vorn::Thread>();
    if (!loader->Start(&InitJob::LoadEntry, this)) {
        // No thread to be had: load here, so the game still starts (the first frame comes later).
        Vorn::ConsolePrint("start-up: no loader thread; loading on the main thread");
        // Load sets the loaded flag before it returns, so the first Update can hand over at once.
        Load();
    }
}

void InitJob::LoadEntry(void* job) { static_cast<InitJob*>(job)->Load(); }

std::vector<const char*> InitJob::AtlasNames() const {
    std::vector<const char*> names = {"atlas.xml@linear",           "atlas-hole.xml@linear",
                                      "atlas-player.xml@linear",    "atlas-tentacler.xml@linear",
                                      "atlas-fish.xml@linear",      "atlas-menu.xml@linear",
                                      "atlas-bg.xml@linear"};
    // Class 0 loads 11 atlases (7 + 2 + 2), class 1 only the 7 common ones, and any other value,
    // including the -1 of a job without an application, loads 9.
    if (resolutionClass != 1) {
        names.push_back("atlas-tentacler2.xml@linear");
        names.push_back("atlas-squeezer.xml@linear");
    }
    if (resolutionClass == 0) {
        names.push_back("atlas-hound.xml@linear");
        names.push_back("atlas-w4.xml@linear");
    }
    return names;
}

void InitJob::LoadAtlases() {
    Vorn::AssetDict* assets = Vorn::g_assetDict.Get();
    if (!assets)
        return;
    for (const char* name : AtlasNames())
        assets->LoadAtlas(name);
}

namespace {

// The dictionary name of an atlas's image, as the atlas asks for it: "atlas.xml@linear" -> "atlas.png@linear"
// (the first image extension whose file exists); empty when there is none (the atlas then reports it).
Vorn::NarrowString AtlasImageName(const char* atlas) {
    // For "atlas.xml@linear" the path is "atlas.xml" and the options are "@linear". Cutting three
    // letters leaves "atlas.", dot included, for the file search; the options then go back on so
    // the name matches the one the atlas will ask for.
    Vorn::NarrowString name(atlas);
    const size_t at = name.rfind('@');
    Vorn::NarrowString path = at == Vorn::NarrowString::npos ? name : Vorn::NarrowString(name.substr(0, at));
    Vorn::NarrowString options = at == Vorn::NarrowString::npos ? Vorn::NarrowString() : Vorn::NarrowString(name.substr(at));
    // A path this short leaves no stem, and with fewer than three letters the unsigned size() - 3
    // below would wrap round.
    if (path.size() <= 3)
        return Vorn::NarrowString();
    Vorn::NarrowString image = Vorn::ImageLoader::FindImageFile(Vorn::NarrowString(path.substr(0, path.size() - 3)));
    return image.empty() ? image : Vorn::NarrowString(image + options);
}

} // namespace

SaveFiles::LoadResult InitJob::LoadSaves() {
    const char* key = Settings::Get(RegistryKeys::kSaveKey);
    if (!key || !*key) {
        Vorn::ConsolePrint("save: no save key is set (%s); saves are not read", RegistryKeys::kSaveKey.path);
        return SaveFiles::LoadResult();
    }
    // Dereferences the registry without a test; Load calls this only after it has checked
    // g_registry.
    return SaveFiles::LoadNewest(*Vorn::g_registry, Vorn::NarrowString(key));
}

// The setting holds just the host: the scheme goes before it and the download path brings its own
// leading slash. With no server set the url stays empty, and Init is still called with the script
// path.
void InitJob::ConfigureServerSync() {
    const char* server = Settings::Get(RegistryKeys::kSyncServer);
    Vorn::NarrowString url;
    if (server && *server) {
        url = "http://";
        url += server;
        url += kSyncDownloadPath;
    }
    if (services->sync)
        services->sync->Init(kSyncScriptPath, url);
}

void InitJob::MarkFirstRun() {
    Vorn::Registry* registry = Vorn::g_registry.Get();
    // The old value must be copied before the next line clears it. On a first start
    // FirstRunThisTime becomes true and FirstRun false; a later start that reads back the saved
    // false gets false in both. Update uses the copy to tell a returning user.
    Settings::Set(registry, RegistryKeys::kFirstRunThisTime, Settings::Get(registry, RegistryKeys::kFirstRun));
    Settings::Set(registry, RegistryKeys::kFirstRun, false);
    // Only a missing entry is filled in, so a choice that came with the defaults or a save is
    // kept.
    if (!Settings::Find(registry, RegistryKeys::kAutoAim)) {
        Settings::Set(registry, RegistryKeys::kAutoAim, false);
        Settings::Set(registry, RegistryKeys::kAutoAimAsk, true);
    }
}

// Runs on the loader thread, or on the main thread when none could be started. It writes only
// members of the job and leaves the application alone; HandOver passes the results on.
void InitJob::Load() {
    const auto start = std::chrono::steady_clock::now();
    {
        // The atlases' images decode on other cores while the sounds load here; this thread then helps with what
        // is left, and the atlases are read in their order from the decoded images, held until then.
        std::vector<Vorn::NarrowString> images;
        if (Vorn::g_assetDict)
            for (const char* atlas : AtlasNames())
                if (Vorn::NarrowString image = AtlasImageName(atlas); !image.empty())
                    images.push_back(image);
        Vorn::AssetPrefetch prefetch(Vorn::g_assetDict.Get(), std::move(images), Vorn::AssetPrefetch::DefaultWorkers());
        if (services->audio)
            services->audio->LoadSounds();
        prefetch.Finish();
        LoadAtlases();
    }
    // The order matters: defaults first, the save over them, then the sync set-up, which reads its
    // server from the merged settings. MarkFirstRun comes after the save because it must see the
    // saved first-run value, not the default.
    if (Vorn::g_registry) {
        Vorn::g_registry->Load("defaultconfig.xml", true, nullptr);
        saves = LoadSaves();
        ConfigureServerSync();
        if (services->sync)
            services->sync->Sync();
        MarkFirstRun();
        Settings::Set(RegistryKeys::kDataLoaded, true);
    }
    if (services->shop)
        services->shop->Load();
    if (services->missions)
        services->missions->Load();
    placement = "launch";
    AnalyticsManager::PostInitHook();
    // The sprite pivot table is read here, after the saves and before the banner.
    KrellixAI::GfxAsset::LoadPivotDb("pivot.db");
    // The scale comes from the stored resolution class, so the loader need not ask the application
    // for it.
    banner = new Achievements(Shell::GameScaleFor(resolutionClass));
    loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Must stay the last write. The release store pairs with the acquire in IsLoaded: a thread
    // that sees true also sees saves, placement, banner and loadSeconds complete.
    loaded.store(true, std::memory_order_release);
}

void InitJob::HandOver() {
    // The join comes before the IsLoaded test because the destructor may get here in the middle of
    // loading; once the thread has ended, the flag is set and the results can be passed on.
    if (loader) {
        loader->Join();
        loader.reset();
    }
    if (handedOver || !IsLoaded())
        return;
    handedOver = true;
    if (!app)
        return;
    app->OnStartupLoaded(saves.nextSlot, placement, banner);
    using Problem = Shell::ProgressProblem;
    // With 2 files refused and 0 loaded the player is told the game starts afresh; with 1 refused
    // and 1 loaded, that an older save is in use. With none refused nothing is reported.
    if (saves.refused > 0 && saves.loaded == 0)
        app->ReportProgressProblem(Problem::NotLoaded, kNothingLoaded);
    else if (saves.refused > 0)
        app->ReportProgressProblem(Problem::NotLoaded, kOlderLoaded);
}

void InitJob::Update(float dt) {
    if (movieStarted) {
        Vorn::PlaybookApplication* engine = app ? app->GetEngineApplication() : nullptr;
        if (engine && engine->IsMovieDone()) {
            // The switch takes effect at the start of the next application update, so this job is
            // still alive for the lines below.
            app->SwitchJob(new MainMenuJob(app));
            if (Vorn::g_registry && !Settings::Get(RegistryKeys::kFirstRunThisTime))
                AnalyticsManager::ReturningUserHook();
            AnalyticsManager::MenuReachedHook();
            AnalyticsManager::ResumeHook();
        }
        return;
    }
    // Counts frame time, not wall time: dt is at most 0.1, so a long stall adds only 0.1 and the
    // logo still gets its share of frames. If loading takes 5 seconds, the splash shows from 3 to
    // 5 and the movie follows at once; if it takes 1, the hand-over happens at 1 and the movie
    // waits until 3 have passed.
    elapsed += dt;
    if (!IsLoaded())
        return;
    HandOver();
    if (elapsed > kLogoSeconds && app) {
        int sound = Settings::Get(RegistryKeys::kSound);
        if (Vorn::PlaybookApplication* engine = app->GetEngineApplication())
            engine->PlayMovie(kIntroMovie, sound * 10);
        movieStarted = true;
    }
}

void InitJob::Render(Vorn::Surface* target) {
    if (movieStarted) {
        target->Clear(0);   // the movie draws itself over the frame
        return;
    }
    if (elapsed < kLogoSeconds) {
        target->Clear(0);
        if (logo && logo->width > 0 && logo->height > 0)
            target->Blit(float((target->width - logo->width) / 2), float((target->height - logo->height) / 2), logo,
                         Vorn::Rect{0, 0, logo->width, logo->height});
        return;
    }
    if (!splash || splash->width <= 0 || splash->height <= 0)
        return;
    float background[2];
    Shell::BackgroundSizeFor(resolutionClass, background);
    // The larger ratio makes the background cover the whole target, and what is left over falls
    // off the right or bottom edge. A 1000 x 600 background on a 1280 x 720 target gives max(1.2,
    // 1.28) = 1.28, so it covers 1280 x 768.
    float s = std::max(float(target->height) / background[1], float(target->width) / background[0]);
    // The plate is stretched to the background's size whatever its own: in that example a 500
    // pixel wide splash gets a horizontal scale of 1.28 * 1000 / 500 = 2.56.
    Vector<float> scale(s * background[0] / float(splash->width), s * background[1] / float(splash->height));
    Vorn::Rect whole{0, 0, splash->width, splash->height};
    target->BlitRotated(splash, 0, 0, 0, scale, Vector<float>(0, 0), 0, whole);
}

} // namespace KrellixAI
