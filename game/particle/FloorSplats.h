#pragma once
// FloorSplats: where particles paint blood on the floor. The level implements it (its floor marks) and hands it
// to the makers of particles that paint (the explosion manager's gibs); tests stand in with a recorder. Main
// thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

class FloorSplats {
public:
    virtual ~FloorSplats() = default;
    // count blood splats scattered around a world position.
    virtual void AddSplats(const Vector<float>& position, int count) = 0;
};

} // namespace KrellixAI
