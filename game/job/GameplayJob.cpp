#include "game/job/GameplayJob.h"

#include "engine/graphics/surface/Surface.h"

void GameplayJob::Render(Vorn::Surface* target) { target->Clear(0); }
