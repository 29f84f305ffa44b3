#include "game/obstacle/Obstacle.h"

#include "engine/graphics/surface/Surface.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/DebugDraw.h"
#include "game/scene/collisions/OBB2.h"

#include <cmath>

namespace KrellixAI {

Obstacle::Obstacle(float x, float y, int obstacleType, bool onGround)
    : position(x, y), type(obstacleType), ground(onGround) {
    shape = Scene::BoundingArea::Create(type == Circle ? Scene::AREA_CIRCLE : Scene::AREA_OBB2);
    shape->SetPosition(position);
}

Obstacle::~Obstacle() = default;

void Obstacle::Render(Vorn::Surface* surface, const int* camera, float scale) const {
    Vector<float> centre(position.x - static_cast<float>(camera[0]), position.y - static_cast<float>(camera[1]));
    float radius = 5.0f;
    if (scale != 1.0f) {
        centre = Vector<float>(scale * position.x - static_cast<float>(camera[0]),
                               scale * position.y - static_cast<float>(camera[1]));
        radius = 5.0f * scale;
    }
    surface->FillCircle(centre.x, centre.y, radius, Vorn::Color{64, 64, 16, 255});
    surface->DrawCircle(centre.x, centre.y, radius, Vorn::Color{128, 128, 128, 255});
}

ObstacleCircle::ObstacleCircle(float x, float y, float r, bool onGround)
    : Obstacle(x, y, Circle, onGround), radius(r) {
    static_cast<Scene::Circle*>(shape.get())->SetRadius(r);
}

void ObstacleCircle::Render(Vorn::Surface* surface, const int*, float) const {
    shape->DebugDraw(Scene::DebugColour(64, 255, 64), surface);
}

ObstacleRectangle::ObstacleRectangle(float x, float y, const Vector<float>& edgeVector, float rectangleWidth,
                                     bool onGround)
    : Obstacle(x, y, Rectangle, onGround), edge(edgeVector), width(rectangleWidth) {
    edgeLength = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    perpendicular = static_cast<Scene::OBB2*>(shape.get())->SetSpan(position, edge, width);
}

void ObstacleRectangle::Render(Vorn::Surface* surface, const int*, float) const {
    shape->DebugDraw(Scene::DebugColour(192, 192, 255), surface);
}

} // namespace KrellixAI
