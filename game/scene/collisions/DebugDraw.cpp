/*
 * Maps scene coordinates to the screen and draws outlines on a surface. The view is one shared
 * state for the drawing functions here, so it must be set before drawing and stays until the next
 * SetDebugView. Public functions test the surface for null, because Line uses it unchecked.
 */
#include "game/scene/collisions/DebugDraw.h"

#include "engine/graphics/surface/Surface.h"

namespace KrellixAI::Scene {

namespace {

struct DebugView {
    Vector<float> camera;
    float scale = 1.0f;
};

DebugView g_debugView;

Vorn::Color Unpack(unsigned colour) {
    // The casts keep the low eight bits of each shifted value, so 0xFF8000 gives 255, 128, 0.
    return Vorn::Color{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                       static_cast<uint8_t>(colour), 255};
}

Vector<float> ToScreen(const Vector<float>& p) {
    // Scales before subtracting, since the camera is in screen pixels: point (10, 5) at scale 2
    // with camera (4, 0) lands on (16, 10).
    return p * g_debugView.scale - g_debugView.camera;
}

void Line(const Vector<float>& from, const Vector<float>& to, const Vorn::Color& colour, Vorn::Surface* surface) {
    Vector<float> a = ToScreen(from), b = ToScreen(to);
    surface->DrawLine(a.x, a.y, b.x, b.y, colour);
}

} // namespace

void SetDebugView(int cameraX, int cameraY, float scale) {
    g_debugView.camera = Vector<float>(static_cast<float>(cameraX), static_cast<float>(cameraY));
    g_debugView.scale = scale;
}

Vector<float> GetDebugCamera() {
    return g_debugView.camera;
}

float GetDebugScale() {
    return g_debugView.scale;
}

unsigned DebugColour(int r, int g, int b) {
    return static_cast<unsigned>(r) << 16 | static_cast<unsigned>(g) << 8 | static_cast<unsigned>(b);
}

void DebugDrawVector(const Vector<float>& origin, const Vector<float>& v, unsigned colour, Vorn::Surface* surface) {
    if (surface)
        Line(origin, origin + v, Unpack(colour), surface);
}

void DebugDrawCircle(const Vector<float>& centre, float radius, unsigned colour, Vorn::Surface* surface) {
    if (!surface)
        return;
    Vector<float> c = ToScreen(centre);
    surface->DrawCircle(c.x, c.y, radius * g_debugView.scale, Unpack(colour));
}

void DebugDrawBox(const Vector<float>& centre, const Vector<float>& a, const Vector<float>& b, unsigned colour,
                  Vorn::Surface* surface) {
    if (!surface)
        return;
    Vorn::Color c = Unpack(colour);
    // The corners run around the outline, so neighbours in this order share an edge.
    Vector<float> p0 = centre - a - b, p1 = centre - a + b, p2 = centre + a + b, p3 = centre + a - b;
    Line(p0, p1, c, surface);
    Line(p1, p2, c, surface);
    Line(p2, p3, c, surface);
    Line(p3, p0, c, surface);
}

} // namespace KrellixAI::Scene
