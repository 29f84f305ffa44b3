#pragma once
// DeathFlash: what the player leaves on dying. The corpse and its white twin lie where the player fell; 1.5 s
// after the death the corpse is drawn, and once the teleport starts the white twin pulses in over it (a half sine
// turn a second) while the corpse goes after half a second.
//
// Owned by the level's effects; it reads the level's effect pictures (the corpse, the white corpse) through the
// array it was built with. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class AnimSurfWrap;
class RenderableManager;

class DeathFlash {
public:
    explicit DeathFlash(const Vorn::SmartPtr<Vorn::Surface>* effectPictures);
    ~DeathFlash();
    DeathFlash(const DeathFlash&) = delete;
    DeathFlash& operator=(const DeathFlash&) = delete;

    // The corpse and its white twin at the position (a missing or still picture leaves that one out).
    void PlaceCorpse(const Vector<float>& position);
    // The teleport's white flash begins.
    void Start() { flashing = true; }
    // The flash's clock and the white corpse's opacity.
    void Update(float dt);
    // Hands the draw list what shows now.
    void AddToDrawList(RenderableManager& renderables) const;

    Vorn::SmartPtr<AnimSurfWrap> corpse;
    Vorn::SmartPtr<AnimSurfWrap> whiteCorpse;
    bool flashing = false;
    float flashTime = 0;
    float sinceDeath = 0;   // the level's scaled time since the player died

private:
    const Vorn::SmartPtr<Vorn::Surface>* pictures;
};

} // namespace KrellixAI
