// The stun stars' shared clock.
#include "game/effects/StunStars.h"

#include "engine/base/Console.h"

namespace KrellixAI {

namespace {

constexpr int kStunStars = 128;

} // namespace

void StunStars::Update(float dt) {
    if (!animation)
        animation = dynamic_cast<Vorn::AnimatedSurface*>(pictures[kStunStars].Get());
    if (animation) {
        animation->Update(dt);
    } else if (!reported) {
        reported = true;
        Vorn::ConsolePrint("StunStars: no stun-stars animation (gfx/fx/sq_stars.ani)");
    }
}

} // namespace KrellixAI
