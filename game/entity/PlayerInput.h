#pragma once
// PlayerInput: what the player asks of the player entity in one step, written by the level (the touch pads' move
// and aim, the desktop's direction keys, the auto-aim setting) and read by the player's steering term. The level
// owns it and hands it to the entity manager, so the steering reads it without reaching back up. Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

struct PlayerInput {
    Vector<float> move;          // the move pad, at most 1 long
    Vector<float> aim;           // the aim pad; (0, 0) while released
    bool touchEnabled = false;   // touch input is on: a released aim pad stops firing
    bool left = false, right = false, up = false, down = false;   // the four direction keys
    bool autoAim = false;        // the setting: the aim pad only fires, the target is chosen for the player

    bool AnyKey() const { return left || right || up || down; }
};

} // namespace KrellixAI
