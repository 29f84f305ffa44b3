#pragma once
// Debug drawing in scene coordinates for the shapes, rays, the quad tree, obstacles and triggers.
//
// A scene point p is drawn at p x scale - camera and lengths are multiplied by the scale, where camera and scale
// are the current debug view: whoever draws the world sets it (SetDebugView) from its map camera and game scale
// before asking anything to draw itself. Colours are packed 0xRRGGBB and drawn opaque. A null surface draws
// nothing. Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI::Scene {

// The view the debug drawing maps through: camera offset in screen pixels and world-to-screen scale.
void SetDebugView(int cameraX, int cameraY, float scale);
Vector<float> GetDebugCamera();
float GetDebugScale();

// r << 16 | g << 8 | b, no masking.
unsigned DebugColour(int r, int g, int b);

void DebugDrawVector(const Vector<float>& origin, const Vector<float>& v, unsigned colour, Vorn::Surface* surface);
void DebugDrawCircle(const Vector<float>& centre, float radius, unsigned colour, Vorn::Surface* surface);
// The four edges from centre - a - b to centre - a + b, centre + a + b, centre + a - b and back.
void DebugDrawBox(const Vector<float>& centre, const Vector<float>& a, const Vector<float>& b, unsigned colour,
                  Vorn::Surface* surface);

} // namespace KrellixAI::Scene
