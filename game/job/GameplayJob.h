#pragma once
// GameplayJob: one level being played. Only what the shell and the menus reach exists yet: the map file it was
// made for, the developer console's level reload, and the loading screen with its preload thread, which puts the
// screen into the Continue state, builds the auto-aim question, waits at the screen's gate for the answer and
// reports the end of loading. The level itself (game manager, world, HUD) comes with the gameplay work; until
// then the job shows a black screen once loading is over. Main thread, except the preload.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/Thread.h"
#include "game/job/Job.h"

#include <atomic>
#include <memory>

class Loading;

class GameplayJob : public Job {
public:
    explicit GameplayJob(const Vorn::NarrowString& mapFile);
    ~GameplayJob() override;

    void Initialize() override;
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y, int id) override;
    void OnTouchUp(int x, int y, int id) override;

    bool IsLoaded() const { return loaded; }
    // Rebuilds the level from the map file, on the main thread.
    void LoadLevel(const Vorn::NarrowString& file) { mapFile = file; }
    const Vorn::NarrowString& GetMapFile() const { return mapFile; }
    Loading* GetLoadingScreen() const { return loading.Get(); }

private:
    static void PreloadEntry(void* job);
    void Preload();

    Vorn::NarrowString mapFile;
    bool loaded = false;
    Vorn::SmartPtr<Loading> loading;
    std::unique_ptr<Vorn::Thread> preload;
    std::atomic<bool> preloadDone{false};
};
