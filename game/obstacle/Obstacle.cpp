/*
 * Builds obstacles in two steps, the base taking position, type and ground flag before the derived
 * constructor sets the shape, and draws them for debugging.
 */
#include "game/obstacle/Obstacle.h"

#include "engine/graphics/surface/Surface.h"
#include "game/scene/collisions/DebugDraw.h"

namespace KrellixAI {

Obstacle::Obstacle(float x, float y, int obstacleType, bool onGround)
    : PlacedShape(x, y, obstacleType), ground(onGround) {}

Obstacle::~Obstacle() = default;

void Obstacle::Render(Vorn::Surface* surface, const int* camera, float scale) const {
    Vector<float> centre(position.x - static_cast<float>(camera[0]), position.y - static_cast<float>(camera[1]));
    float radius = 5.0f;
    if (scale != 1.0f) {
        // Only the position is scaled, as camera is already in screen pixels: x 100, scale 2 and
        // camera 50 give 150, not 100.
        centre = Vector<float>(scale * position.x - static_cast<float>(camera[0]),
                               scale * position.y - static_cast<float>(camera[1]));
        radius = 5.0f * scale;
    }
    surface->FillCircle(centre.x, centre.y, radius, Vorn::Color{64, 64, 16, 255});
    // Comes after the fill of equal radius, which would otherwise paint over the outline.
    surface->DrawCircle(centre.x, centre.y, radius, Vorn::Color{128, 128, 128, 255});
}

ObstacleCircle::ObstacleCircle(float x, float y, float r, bool onGround) : Obstacle(x, y, Circle, onGround) {
    SetCircle(r);
}

void ObstacleCircle::Render(Vorn::Surface* surface, const int*, float) const {
    // Replaces the base's marker instead of adding to it; area is dereferenced unchecked, so it
    // must be set before drawing.
    area->DebugDraw(Scene::DebugColour(64, 255, 64), surface);
}

ObstacleRectangle::ObstacleRectangle(float x, float y, const Vector<float>& edgeVector, float rectangleWidth,
                                     bool onGround)
    : Obstacle(x, y, Rectangle, onGround) {
    SetRectangle(edgeVector, rectangleWidth);
}

void ObstacleRectangle::Render(Vorn::Surface* surface, const int*, float) const {
    area->DebugDraw(Scene::DebugColour(192, 192, 255), surface);
}

} // namespace KrellixAI
