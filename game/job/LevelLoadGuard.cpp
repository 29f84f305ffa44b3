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
}

} // namespace KrellixAI
