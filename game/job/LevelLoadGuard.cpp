#include "game/job/LevelLoadGuard.h"

#include "engine/system/LuaGuard.h"

namespace KrellixAI {

LevelLoadGuard::LevelLoadGuard(Vorn::Lua* lua, const std::atomic<bool>& abandoned, long long instructionBudget,
                               int timeLimitMs)
    : guard(lua ? lua->GetGuard() : nullptr) {
    if (!guard)
        return;
    guard->SetInstructionsPerRun(instructionBudget);
    guard->SetTimeLimitMs(timeLimitMs);
    guard->SetStopFlag(&abandoned);
}

LevelLoadGuard::~LevelLoadGuard() {
    if (!guard)
        return;
    guard->SetStopFlag(nullptr);
    guard->SetInstructionsPerRun(LevelScripts::kPlayInstructions);
    guard->SetTimeLimitMs(LevelScripts::kPlayTimeMs);
    // In play a script that ran away once would stall every frame it is called in; a stop while the level was
    // built (a run already over) does not count.
    guard->EndRunsOnStop();
}

} // namespace KrellixAI
