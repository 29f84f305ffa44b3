#pragma once
// KrellixAI::KrellixAIApplication: the game's application object, the one application the device layer drives.
//
// Initialize picks the art set from the screen's smaller side (resolution class 2, 1 or 0 from 580, 435 and 290
// pixels; smaller is an unsupported device), mounts the packages and the save and movie folders, makes fresh
// engine globals, the mixer, the audio manager and the vibration controller, registers the developer commands
// and enters the first job. Each frame: a pending job switch, the frame time capped at 0.1 s, the free-cash
// timer, the vibration loop's step, queued console Lua (only while a level's game manager exists), then the
// current job. Input goes to the current job (touch moves with ids 256 to 511 as id -1). Losing focus saves; the
// application's end saves too.
//
// Saves (SaveFiles.h) rotate through save/config_0..2.xml, encrypted with the save-key setting; nothing is written
// while the start-up data is not loaded. One event writes at most one save: the asks made during a frame, a focus
// change or the end are gathered and written once when it is over. While a job's loader thread runs it owns the
// registry, so a save asked for meanwhile is written after the job has joined it (at the end, the jobs go first).
// A loader still busy a grace after the end asked it to stop is left behind (Vorn::Leaving): the end's save is then
// written at once, from the progress as it stood when that job was entered, before its loader took the registry.
// A save that cannot be written, and saves that cannot be read at start-up, are told to the player once per run
// each, through the current job's popup (the main menu's, or the in-game menu's while paused).
// Main thread only, except Save and the screen getters, which loader threads may call (the getters read what
// Initialize fixed). The game's lower layers reach it only as a Shell (game/services/Shell.h), handed in through
// the Services object or at a job's construction.

#include "engine/application/console/DebugOverlay.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "game/job/Job.h"
#include "game/progression/SaveFiles.h"
#include "game/services/Services.h"
#include "game/services/Shell.h"

#include <atomic>
#include <deque>
#include <thread>

namespace KrellixAI {

class Achievements;
class AudioManager;
class CashTimer;
class VibraController;
class Mission;
class Shop;

class KrellixAIApplication : public Vorn::PlaybookApplication, public Shell {
public:
    // The rotating save files (SaveFiles.h).
    static constexpr int BACKUP_SAVE_NUM = SaveFiles::kSlots;

    static KrellixAIApplication* Create();
    KrellixAIApplication();
    ~KrellixAIApplication() override;

    // --- construction and start-up ------------------------------------------------------------------------
    void Initialize() override;
    void Shutdown() override {}
    // Takes the display's size as it reports it: the sides and the resolution class follow (Initialize's step).
    void SetDisplaySize(int width, int height);
    // {larger display side, smaller display side}.
    const int* GetScreenSize() const override { return screenSize; }
    // -1 unsupported, 0 normal, 1 medium, 2 high.
    int GetResolutionClass() const override { return resolutionClass; }
    // Sets the globals every GUI script sees (screen, scale, build switches).
    void RegisterLuaGlobals(Vorn::Lua* lua) const override;
    Vorn::PlaybookApplication* GetEngineApplication() override { return this; }

    // --- frame, input, focus ------------------------------------------------------------------------------
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchUp(int x, int y, int id) override;
    void OnTouchMove(int x, int y, int id) override;
    void OnResize(int width, int height) override;
    void OnInputAreasChanged() override;
    void OnFocusChanged(bool active) override;
    static void* OnAudioInterruption(void* data);
    void RequestNetworkTime() override;

    // --- jobs -----------------------------------------------------------------------------------------------
    // The job becomes pending; the next Update enters it. A job replaced while pending is never entered.
    void SwitchJob(Job* job) override;
    // A GameplayJob of the map with the application's services, a MainMenuJob, an IntermediateJob of the map and
    // an EndGameJob, as the next job.
    void PlayMap(const Vorn::NarrowString& mapFile) override;
    void EnterMainMenu() override;
    void EnterNextLevel(const Vorn::NarrowString& mapFile) override;
    void EnterEndOfStory() override;
    Job* GetCurrentJob() const { return currentJob.Get(); }
    Job* GetPendingJob() const { return pendingJob.Get(); }

    // --- saving ---------------------------------------------------------------------------------------------
    // Asks for the progress to be written into the next save file of the rotation: at once outside an event,
    // else once when the event ends; after the join while a loader runs; never before the start-up data is in.
    // A loader's script may ask too (from its thread): the main thread writes that save after the join.
    void Save() override;
    int GetNextSaveSlot() const { return nextSaveSlot; }
    // A save was asked for and waits (for the end of the event or a loader's join).
    bool IsSaveWaiting() const { return saveWanted.load(std::memory_order_relaxed); }
    // What the start-up loader hands over once it has been joined.
    void OnStartupLoaded(int saveSlot, const Vorn::NarrowString& newPlacement, Achievements* banner) override;

    // What the player is told about at most once per run each (Shell::ProgressProblem); the notice waits until
    // the current job can show it (the next frames).
    void ReportProgressProblem(ProgressProblem problem, const char* text) override;
    bool IsNoticeWaiting(ProgressProblem problem) const { return notices[int(problem)].due; }

    // --- services -------------------------------------------------------------------------------------------
    // The one object the jobs (and through them the level) are handed: it lives as long as the application, and
    // its pointers follow the services as Initialize and the start-up data make them.
    const Services& GetServices() const override { return services; }
    Shop* GetShop() const { return shop.Get(); }
    CashTimer* GetCashTimer() const { return cashTimer.Get(); }
    // The vibration the frame steps and the jobs reach: Initialize makes the application's own; a test without
    // the start-up hands one in.
    void SetVibraController(VibraController* controller);
    bool IsTouchPadPresent() const override { return touchPadPresent; }
    // The analytics placement the next update hands on (the menus' Lua method "Playhaven").
    void SetPlacement(const Vorn::NarrowString& text) override { placement = text; }
    const char* GetFrameTimeText() const { return frameTimeText; }
    std::size_t GetQueuedConsoleCommands() const { return consoleQueue.size(); }
    float GetMusicRecheckTimer() const { return musicRecheckTimer; }

    // --- developer commands (console callbacks; user is the application) ----------------------------------
    using Connection = Vorn::DebugOverlay::Connection;
    static void LuaCallbackEntry(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void LuaStackEntry(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void SwitchObstacleRendering(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void SwitchObstaclesQTRendering(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void SwitchTriggersRendering(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void DumpMenuState(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void SwitchMap(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void AddCash(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void ZeroCash(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void Win(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    static void AddPoints(void* user, const Vorn::NarrowString& arguments, Connection* connection);
    // Registers the eleven commands with the developer console.
    void RegisterCommands();

private:
    // Gathers the saves asked for while it lives; the outermost one writes them (once) and offers the notices.
    class SaveEvent {
    public:
        explicit SaveEvent(KrellixAIApplication* app) : app(app) { ++app->saveEventDepth; }
        ~SaveEvent();
        SaveEvent(const SaveEvent&) = delete;
        SaveEvent& operator=(const SaveEvent&) = delete;

    private:
        KrellixAIApplication* app;
    };
    struct Notice {
        bool due = false;
        bool given = false;
        Vorn::NarrowString text;
    };

    bool LoaderOwnsRegistry() const { return currentJob && currentJob->IsLoaderRunning(); }
    // Starts a network-time query now, or at the first frame no loader owns the registry.
    void AskNetworkTime();
    // The end's one save, after the jobs (and their loaders) are gone; the window system is not touched.
    void SaveAndEndJobs();
    // Keeps the progress as it stands, for a job about to be entered whose loader may take the registry.
    void KeepProgress();
    // The end's save when a worker is left behind busy (Vorn::Leaving's hook): nothing here waits for a thread.
    void SaveWithoutWaiting();
    void WriteKeptProgress();
    // Writes the save asked for, unless a loader owns the registry (it then stays asked for).
    void FlushSave();
    void WriteSave();
    void DeliverNotices();
    void EnterFirstJob(Job* job);
    void ScanInputAreas();
    // The packages, the save folder and the movies; false (reported) when a package is missing or damaged.
    bool MountFileSystem();
    void CreateMixer();

    char frameTimeText[32] = {};
    bool launchHookPending = false;
    std::deque<Vorn::NarrowString> consoleQueue;
    Vorn::SmartPtr<Job> currentJob;
    Vorn::SmartPtr<Job> pendingJob;
    Vorn::SmartPtr<Shop> shop;
    Vorn::SmartPtr<AudioManager> audioManager;
    Vorn::SmartPtr<VibraController> vibraController;
    Vorn::SmartPtr<Mission> missions;
    Vorn::SmartPtr<CashTimer> cashTimer;
    Vorn::SmartPtr<Achievements> achievements;
    Services services;
    bool networkTimeRequested = false;
    bool networkTimeDue = false;   // asked for while a loader owned the registry: at the next frame without one
    int touchPadWidth = 0;
    int touchPadHeight = 0;
    bool touchPadPresent = false;
    int screenSize[2] = {0, 0};
    int displaySize[2] = {0, 0};   // as the display reports it
    int resolutionClass = 0;
    bool lowVerticalSpace = false;
    float musicRecheckTimer = 0;
    Vorn::NarrowString placement;
    int nextSaveSlot = 0;
    std::atomic<bool> saveWanted{false};   // set from loader threads too
    bool endedWhileLoading = false;        // a loader owned the registry when the end began
    Vorn::NarrowString keptProgress;       // the progress as the current job was entered ("" before the start-up data)
    Vorn::NarrowString keptSaveKey;
    int saveEventDepth = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    Notice notices[int(ProgressProblem::Count)];
};

} // namespace KrellixAI
