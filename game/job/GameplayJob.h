#pragma once
// GameplayJob: one level being played, with its game manager. Only what the shell reaches exists yet: the map file
// it was made for, whether its level has finished loading, and the developer console's level reload. The level
// itself (preload thread, loading screen, game manager, HUD queries) comes with the gameplay work; until then the
// job shows a black screen. Main thread only.

#include "engine/base/NarrowString.h"
#include "game/job/Job.h"

class GameplayJob : public Job {
public:
    explicit GameplayJob(const Vorn::NarrowString& mapFile) : mapFile(mapFile) {}

    void Initialize() override {}
    void Update(float dt) override {}
    void Render(Vorn::Surface* target) override;

    bool IsLoaded() const { return loaded; }
    // Rebuilds the level from the map file, on the main thread.
    void LoadLevel(const Vorn::NarrowString& file) { mapFile = file; }
    const Vorn::NarrowString& GetMapFile() const { return mapFile; }

private:
    Vorn::NarrowString mapFile;
    bool loaded = false;
};
