#pragma once
// One animation playing in the world: the level's list of them is advanced each frame by its floor effects.

#include "engine/base/SmartPtr.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class AnimSurfWrap;

struct TimedAnimation {
    Vorn::SmartPtr<AnimSurfWrap> wrap;
    Vorn::SmartPtr<Vorn::Surface> animation;   // the wrapper borrows it
    bool keepAsDecal = false;
    bool oriented = false;
};

} // namespace KrellixAI
