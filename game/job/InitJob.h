#pragma once
// InitJob: the first job on every supported screen. It shows the logo plate for three seconds, then the splash
// plate, while a loader thread brings in what the menus and the game share: sounds, texture atlases, the default
// settings ("defaultconfig.xml"), the newest save, the shop and mission state, the sprite pivot table and the
// achievement banner. Once the data is in and more than three seconds have passed it plays the intro movie, and
// when that has ended it switches to the main menu.
//
// Threads: the loader owns the registry and the asset dictionary while it runs; the main thread meanwhile uses
// only the two plates (and saves nothing). The loader decodes the atlases' images on a few worker threads of its
// own (Vorn::AssetPrefetch) while it loads the sounds, and joins them before it reads the atlases, in their
// order; the workers touch only the (locked) dictionary. Textures are still made on the main thread when drawn. The loader's results (next save slot, placement, banner, saves that
// could not be read) go to the application on the main thread after the join, so nothing of the application is
// written from the loader. A job released while loading (the console's "exit") joins and hands over first.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "game/progression/SaveFiles.h"
#include "game/job/Job.h"
#include "game/services/Services.h"

#include <atomic>
#include <memory>
#include <vector>

namespace KrellixAI {

class Achievements;
class Shell;

class InitJob : public Job {
public:
    static constexpr float kLogoSeconds = 3.0f;
    static constexpr const char* kIntroMovie = "android_intro.mp4";

    // The application (null without one) outlives the job.
    explicit InitJob(Shell* app);
    ~InitJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;

    static void LoadEntry(void* job);
    // The loader's body (also callable directly, for tests).
    void Load();
    // The newest save on top of the defaults: the slot the next save writes and what could not be read.
    static SaveFiles::LoadResult LoadSaves();

    bool IsLoaded() const { return loaded.load(std::memory_order_acquire); }
    // Wall time the loader's work took, in seconds (valid once loaded; for the start-up benchmark).
    double GetLoadSeconds() const { return loadSeconds; }
    bool IsLoaderRunning() const override { return loader != nullptr; }
    bool IsLoaderWorking() const override { return loader && !IsLoaded(); }
    float GetElapsed() const { return elapsed; }

private:
    // The atlases of this resolution class, in their order of loading.
    std::vector<const char*> AtlasNames() const;
    void LoadAtlases();
    void ConfigureServerSync();
    void MarkFirstRun();
    // Joins the loader and gives its results to the application (once).
    void HandOver();

    Shell* app;
    const Services* services;   // the application's (none without one)
    int resolutionClass;
    Vorn::SmartPtr<Vorn::Surface> splash;
    Vorn::SmartPtr<Vorn::Surface> logo;
    std::unique_ptr<Vorn::Thread> loader;
    std::atomic<bool> loaded{false};
    float elapsed = 0;
    double loadSeconds = 0; // written by the loader before loaded, read after it
    bool movieStarted = false;
    bool handedOver = false;
    // Results of the loader, handed to the application after the join.
    SaveFiles::LoadResult saves;
    Vorn::NarrowString placement;
    Vorn::SmartPtr<KrellixAI::Achievements> banner;
};

} // namespace KrellixAI
