#pragma once
// The geometry of the HUD's off-screen arrows: the view in world units, whether a target is in it, and where on
// a rectangle inset 12.5 units from the view's edges the arrow to a target outside it sits, with the opacity that
// fades it as the target comes near. Plain functions of their arguments; any thread.

#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

struct ArrowView {
    int left = 0, top = 0, width = 0, height = 0;   // in world units
    Vector<float> centre;
    float nx = 0, px = 0, ny = 0, py = 0;            // inset half-extents
};

struct ArrowPlacement {
    Vector<float> edge;    // world point of the arrow
    Vector<float> delta;   // target - view centre
    float distance = 0;
    int alpha = 0;
};

// The view of a W x H target at the camera offset (screen pixels) and scale s.
ArrowView MakeArrowView(int width, int height, int cameraX, int cameraY, float scale);
// Truncated coordinates inside the view, borders included.
bool IsInArrowView(const ArrowView& view, const Vector<float>& target);
// The arrow of a target outside the view.
ArrowPlacement PlaceArrow(const ArrowView& view, const Vector<float>& target);

// Pickup types as the pickup manager numbers them: 0 to 10 weapons, then health, weapon boost, cash, magic orb.
constexpr int kLastWeaponPickup = 10;
constexpr int kMagicOrbPickup = 14;

} // namespace KrellixAI
