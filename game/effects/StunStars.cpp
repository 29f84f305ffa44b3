// The stun stars' shared clock.
#include "game/effects/StunStars.h"

#include "engine/base/Console.h"
#include "game/effects/EffectPictures.h"

namespace KrellixAI {

void StunStars::Update(float dt) {
    // The cast gives null for a picture of another type as well as for a missing one, and the
    // look-up repeats each update until it succeeds.
    if (!animation)
        animation = dynamic_cast<Vorn::AnimatedSurface*>(pictures[EffectPicture::StunStars].Get());
    if (animation) {
        animation->Update(dt);
    } else if (!reported) {
        reported = true;
        Vorn::ConsolePrint("StunStars: no stun-stars animation (gfx/fx/sq_stars.ani)");
    }
}

} // namespace KrellixAI
