#pragma once
// KrellixAI::Renderable: the base of everything drawn in the game world that overlaps its neighbours by depth
// (entities, pickups, shots, particles, timed animations, the map's static images, iso-set elements). Owners
// append renderables to the frame's RenderableManager, which draws them ordered by world y, then world x.
//
// A world point (x, y) is drawn at (x * scale - camera[0], y * scale - camera[1]) on the target, where scale is
// the world-to-screen scale and camera the map's camera offset in screen pixels.
//
// Main thread only (drawing). The base is not reference counted: the draw list never owns what it holds.

namespace Vorn {
class Surface;
struct Rect;
} // namespace Vorn

namespace KrellixAI {

class Renderable {
public:
    virtual ~Renderable() = default;

    // Draws the object; camera points to the camera offset (two ints, screen pixels).
    virtual void Render(Vorn::Surface* target, const int* camera, float scale) = 0;
    // Whether to draw the object for the view (world units: top-left x, y, width, height); every kind in the
    // game keeps the default, its owner culls before queueing.
    virtual bool IsVisible(const Vorn::Rect* view) { return true; }

    // World-to-screen scale of the device (2.0, 1.5 or 1.0). The game manager sets it before it builds its
    // managers and leaves it alone during play; the world drawing and the map read it from here.
    static float s_gameScale;

    float x; // world position in map units, set by every subclass
    float y;
};

} // namespace KrellixAI
