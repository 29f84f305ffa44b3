#pragma once
// EffectEvent: a floor effect that a pass of the level asks for while it runs (the shot resolution's impacts,
// blood and explosion holes), kept in the level's list of them and played by the floor effects after the pass,
// in the order asked, as a physics step's contact events are read after the step. Whatever the effect draws at
// random is drawn when the event is written, so the game's random numbers come in the order they always did, and
// playing an event draws nothing.
//
// Transient: the list is empty between passes; an event points at the level's pictures without a reference,
// which the level holds for longer. Main thread only.

#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

struct EffectEvent {
    enum class Kind : uint8_t {
        Animation,       // one playing of picture at position, turned along orientation (its last frame kept)
        Splat,           // one blood splat near position, laid with the offset, size, angle and mirror drawn
        ExplosionMark,   // an explosion's hole and animation at position (its sound was heard when asked)
    };

    Kind kind = Kind::Animation;
    Vorn::Surface* picture = nullptr;   // Animation: what plays; Splat: the splat picture (never null)
    Vector<float> position;             // world position
    Vector<float> orientation;          // Animation: direction and scale of the turn
    bool keepAsDecal = false;           // Animation: its last frame stays on the floor
    double offset[2] = {0, 0};          // Splat: world units from position, before the game scale
    float scale = 1.0f;                 // Splat
    float angle = 0;                    // Splat: radians
    int variant = 0;                    // Splat: the rotated blit's mirror argument
};

} // namespace KrellixAI
