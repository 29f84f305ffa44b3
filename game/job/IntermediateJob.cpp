#include "game/job/IntermediateJob.h"

#include "engine/graphics/surface/Surface.h"
#include "game/shell/KrellixAIApplication.h"
#include "game/job/GameplayJob.h"

namespace KrellixAI {

void IntermediateJob::Update(float) {
    if (auto* app = static_cast<KrellixAI::KrellixAIApplication*>(Vorn::PlaybookApplication::s_instance))
        app->SwitchJob(new GameplayJob(app->GetServices(), mapFile));
}

void IntermediateJob::Render(Vorn::Surface* target) { target->Clear(0); }

} // namespace KrellixAI
