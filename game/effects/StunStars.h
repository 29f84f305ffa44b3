#pragma once
// StunStars: the one animation of stars that circles over every stunned monster. Its clock runs once a frame for
// all of them; each stun effect borrows the animation while it lasts. The animation is taken from the level's
// effect pictures on the first update that finds it; a level without it reports that once and stuns without stars.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class StunStars {
public:
    explicit StunStars(const Vorn::SmartPtr<Vorn::Surface>* effectPictures) : pictures(effectPictures) {}

    void Update(float dt);

    Vorn::SmartPtr<Vorn::AnimatedSurface> animation;   // null until found
    bool reported = false;   // the missing animation was reported

private:
    const Vorn::SmartPtr<Vorn::Surface>* pictures;
};

} // namespace KrellixAI
