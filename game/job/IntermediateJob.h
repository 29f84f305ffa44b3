#pragma once
// IntermediateJob: a one-frame hop between levels. Entering it releases the finished level (its gameplay job,
// game manager and Lua state) before the next level's job is even made; its first update switches to a new
// gameplay job for its map. Main thread only.

#include "engine/base/NarrowString.h"
#include "game/job/Job.h"

namespace KrellixAI {

class IntermediateJob : public Job {
public:
    explicit IntermediateJob(const Vorn::NarrowString& mapFile) : mapFile(mapFile) {}

    void Initialize() override {}
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;

    const Vorn::NarrowString& GetMapFile() const { return mapFile; }

private:
    Vorn::NarrowString mapFile;
};

} // namespace KrellixAI
