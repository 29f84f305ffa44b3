#include "game/job/IntermediateJob.h"

#include "engine/graphics/surface/Surface.h"
#include "game/KrellixAIApplication.h"
#include "game/job/GameplayJob.h"

void IntermediateJob::Update(float) {
    if (auto* app = static_cast<KrellixAI::KrellixAIApplication*>(Vorn::PlaybookApplication::s_instance))
        app->SwitchJob(new GameplayJob(mapFile));
}

void IntermediateJob::Render(Vorn::Surface* target) { target->Clear(0); }
