#pragma once
// InitJob: the first job on every supported screen. It shows the logo plate for three seconds, then the splash
// plate, while a loader thread brings in what the menus and the game share: sounds, texture atlases, the default
// settings ("defaultconfig.xml"), the newest save, the shop and mission state, the sprite pivot table and the
// achievement banner. Once the data is in and more than three seconds have passed it plays the intro movie, and
// when that has ended it switches to the main menu.
//
// Threads: the loader owns the registry and the asset dictionary while it runs; the main thread meanwhile uses
// only the two plates. The loader's results (next save slot, placement, banner) go to the application on the
// main thread after the join, so nothing of the application is written from the loader.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "game/job/Job.h"

#include <atomic>
#include <memory>

namespace KrellixAI {
class Achievements;
class KrellixAIApplication;
}

class InitJob : public Job {
public:
    static constexpr float kLogoSeconds = 3.0f;
    static constexpr const char* kIntroMovie = "android_intro.mp4";

    explicit InitJob(KrellixAI::KrellixAIApplication* app);
    ~InitJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;

    static void LoadEntry(void* job);
    // The loader's body (also callable directly, for tests).
    void Load();
    // The newest save on top of the defaults; returns the slot the next save writes.
    static int LoadSaves();

    bool IsLoaded() const { return loaded.load(std::memory_order_acquire); }
    bool IsMovieStarted() const { return movieStarted; }
    float GetElapsed() const { return elapsed; }

private:
    void LoadAtlases();
    void ConfigureServerSync();
    void MarkFirstRun();

    KrellixAI::KrellixAIApplication* app;
    int resolutionClass;
    Vorn::SmartPtr<Vorn::Surface> splash;
    Vorn::SmartPtr<Vorn::Surface> logo;
    std::unique_ptr<Vorn::Thread> loader;
    std::atomic<bool> loaded{false};
    float elapsed = 0;
    bool movieStarted = false;
    bool handedOver = false;
    // Results of the loader, handed to the application after the join.
    int nextSaveSlot = 0;
    Vorn::NarrowString placement;
    Vorn::SmartPtr<KrellixAI::Achievements> banner;
};
