/*
 * Clears the frame and, on update, has the shell play the stored map file.
 */
#include "game/job/IntermediateJob.h"

#include "engine/graphics/surface/Surface.h"
#include "game/services/Shell.h"

namespace KrellixAI {

void IntermediateJob::Update(float) {
    if (shell)
        shell->PlayMap(mapFile);
}

void IntermediateJob::Render(Vorn::Surface* target) { target->Clear(0); }

} // namespace KrellixAI
