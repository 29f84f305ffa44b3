#pragma once
// IntermediateJob: a one-frame hop between levels. Entering it releases the finished level (its gameplay job,
// game manager and Lua state) before the next level's job is even made; its first update switches to a new
// gameplay job for its map, in the shell it was handed (nothing without one). Main thread only.

#include "engine/base/NarrowString.h"
#include "game/job/Job.h"

namespace KrellixAI {

class Shell;

class IntermediateJob : public Job {
public:
    // The shell outlives the job.
    IntermediateJob(Shell* shell, const Vorn::NarrowString& mapFile) : shell(shell), mapFile(mapFile) {}

    void Initialize() override {}
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;

    const Vorn::NarrowString& GetMapFile() const { return mapFile; }

private:
    Shell* shell;
    Vorn::NarrowString mapFile;
};

} // namespace KrellixAI
