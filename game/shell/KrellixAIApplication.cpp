#include "game/shell/KrellixAIApplication.h"

#include "engine/application/AppGlobals.h"
#include "engine/application/AssetDict.h"
#include "engine/base/AllocPool.h"
#include "engine/base/Console.h"
#include "engine/base/Leaving.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/network/Network.h"
#include "engine/sound/EffectWideStereo.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"
#include "engine/system/TextDict.h"
#include "engine/vfs/Vfs.h"
#include "game/settings/Settings.h"
#include "platform/Folders.h"
#include "platform/FrameHold.h"
#include "platform/WindowSystemLoss.h"

#include <unistd.h>

#include <algorithm>
#include "game/progression/Achievements.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioProfile.h"
#include "game/audio/AudioSession.h"
#include "game/network/CashTimer.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/Mission.h"
#include "game/network/ServerSync.h"
#include "game/services/AirpushManager.h"
#include "game/services/ReminderPopup.h"
#include "game/store/TapjoyManager.h"
#include "game/store/Shop.h"
#include "game/audio/VibraController.h"
#include "game/job/InitJob.h"
#include "game/job/UnsupportedJob.h"

namespace KrellixAI {
namespace {

// Small-object pools reserved before any job or asset exists: (block size, block count).
constexpr std::size_t kPools[][2] = {{8, 4096},  {12, 24576}, {16, 16384}, {32, 3072}, {64, 32768}, {96, 8192},
                                     {128, 1024}, {192, 256},  {256, 32},   {384, 72},  {512, 28}};

// 0x400: touches with ids of 256 and above reach the game; 0x80 and 0x200 have no effect here.
constexpr int kBaseFlags = 0x600;
constexpr int kGameFlags = 0x480;

} // namespace

KrellixAIApplication* KrellixAIApplication::Create() { return new KrellixAIApplication(); }

KrellixAIApplication::KrellixAIApplication() : PlaybookApplication(kBaseFlags) {
    Vorn::g_applicationName = "Zentarok";
    shop = new Shop();
    missions = new Mission();
    cashTimer = new CashTimer();
    // Whatever saves the game asks this application, through the shell it is handed.
    shop->SetShell(this);
    cashTimer->SetShell(this);
    services.shop = shop.Get();
    services.missions = missions.Get();
    services.cashTimer = cashTimer.Get();
    services.shell = this;
    // A run driven by its frames starts none while the current job's loader works.
    Platform::SetFrameHold(
        [](void* app) {
            const Job* job = static_cast<KrellixAIApplication*>(app)->currentJob.Get();
            return job && job->IsLoaderWorking();
        },
        this);
    // A window system lost under the game (xkill) ends the run as a close does: saved, the jobs ended first, and a
    // worker that does not end left behind.
    Platform::SetWindowSystemLossHook(
        [](void* app) {
            Vorn::Leaving::Begin(0);
            static_cast<KrellixAIApplication*>(app)->SaveAndEndJobs();
        },
        this);
    Vorn::Leaving::SetSaveHook([](void* app) { static_cast<KrellixAIApplication*>(app)->SaveWithoutWaiting(); },
                               this);
    // The services that make themselves on first use are made here, so that every job finds them in the object.
    services.sync = ServerSync::GetInstance();
    services.scores = GameCenterManager::GetInstance();
    services.scores->SetShell(this);
    services.offers = TapjoyManager::GetInstance();
    shop->SetOfferWall(services.offers);
    // The pools are the process's: an application made a second time (tests) does not reserve them again.
    static bool poolsReserved = false;
    Vorn::AllocPool* pool = Vorn::AllocPool::GetInstance();
    if (pool && !poolsReserved) {
        poolsReserved = true;
        for (const auto& p : kPools)
            pool->AddPool(p[0], p[1]);
    }
    flags |= kGameFlags;
    AudioSession::Init(nullptr);
    AudioSession::SetInterruptionCallback(&KrellixAIApplication::OnAudioInterruption);
    // The server sync is configured by the start-up loader, once the settings that name its server are read.
}

void KrellixAIApplication::SetDisplaySize(int width, int height) {
    displaySize[0] = width;
    displaySize[1] = height;
    screenSize[0] = std::max(width, height);
    screenSize[1] = std::min(width, height);
    resolutionClass = ResolutionClassFor(screenSize[1], &lowVerticalSpace);
}

bool KrellixAIApplication::MountFileSystem() {
    static constexpr const char* kArtSets[3] = {"data-normal.pak", "data-android.pak", "data-retina.pak"};
    const char* paks[2] = {"data.pak", kArtSets[resolutionClass == 2 ? 2 : resolutionClass == 1 ? 1 : 0]};
    Vorn::VfsInit();
    for (int flags = 0; flags < 2; ++flags) {
        if (!Vorn::MountPak(paks[flags], "", flags)) {
            // Without its packages the game has nothing to show: the start ends here, with the reason.
            std::string path = Platform::AppDir() + paks[flags];
            Vorn::ConsolePrint("start: %s is %s; the game cannot start", path.c_str(),
                               access(path.c_str(), R_OK) == 0 ? "damaged" : "missing");
            return false;
        }
    }
    Vorn::MountNative("save/", "save/", 3);
    Vorn::MountNative("../movie/", "movie/", 1);
    return true;
}

void KrellixAIApplication::CreateMixer() {
    AudioProfile profile = AudioProfile::ForDeviceModel(Vorn::GetDeviceModel());
    if (profile.reducedAudio)
        Settings::Set(RegistryKeys::kLowEnd, true);
    Vorn::AudioFormat format;
    format.channels = profile.channels;
    format.rate = profile.rate;
    Vorn::MixerConfig config;
    config.bufferBytes = profile.bufferBytes;
    config.maxChannels = 4;
    Vorn::SmartPtr<Vorn::Mixer> mixer = new Vorn::Mixer(format, config);
    if (profile.wideStereo)
        mixer->AddEffect(new Vorn::EffectWideStereo(format, 0.25f, 0.09f));
    Vorn::g_mixer = mixer;
    Settings::Set(RegistryKeys::kDeviceVibrates, profile.vibration);
}

void KrellixAIApplication::Initialize() {
    services.offers->Init();
    AirpushManager::GetInstance()->Init();
    AnalyticsManager::StartupHook();
    AnalyticsManager::ActivityHook();
    ReminderPopup::Init();

    Vorn::Surface* surface = GetDisplay() ? GetDisplay()->GetSurface() : nullptr;
    SetDisplaySize(surface ? surface->width : 0, surface ? surface->height : 0);

    if (!MountFileSystem()) {
        ExitFailing();
        return;
    }
    Vorn::DebugOverlay::Create();
    RegisterCommands();
    Vorn::g_textDict = new Vorn::TextDict();
    Vorn::g_assetDict = new Vorn::AssetDict();
    Vorn::g_registry = new Vorn::Registry();
    CreateMixer();

    AnalyticsManager::Init();
    AnalyticsManager::PostInitHook();
    Vorn::Network::Init();
    ScanInputAreas();
    audioManager = new AudioManager();
    vibraController = new VibraController(this);
    services.audio = audioManager.Get();
    services.vibration = vibraController.Get();
    Settings::Set(RegistryKeys::kUpdateChecked, false);
    Settings::Set(RegistryKeys::kAmazon, false);
    Settings::Set(RegistryKeys::kTalvesh, false);

    if (resolutionClass < 0)
        EnterFirstJob(new UnsupportedJob(this));
    else
        EnterFirstJob(new InitJob(this));
    audioManager->SetOtherAudioPlaying(AudioSession::IsOtherAudioPlaying());
}

void KrellixAIApplication::EnterFirstJob(Job* job) {
    currentJob = job;
    currentJob->Initialize();
}

void KrellixAIApplication::OnStartupLoaded(int saveSlot, const Vorn::NarrowString& newPlacement,
                                           Achievements* banner) {
    nextSaveSlot = saveSlot;
    placement = newPlacement;
    launchHookPending = true;
    achievements = banner;
    services.achievements = banner;
    if (banner)
        banner->SetAudio(services.audio);
    if (services.scores)
        services.scores->SetBanner(banner);
}

} // namespace KrellixAI
