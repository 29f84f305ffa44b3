#pragma once
// Obstacle: a static collider of a level, a circle (ObstacleCircle) or an oriented rectangle
// (ObstacleRectangle; the geometry and its Lua getters are the placed shape's, PlacedShape.h), owned by the
// ObstacleManager and indexed in its quad tree by its collision-side area.
// A query result is the obstacle's CollisionObject side; FromCollision turns it back. The ground flag marks
// obstacles lying on the ground (shots fly over them; the tree ignores it). Lua class "Obstacle" (borrowed:
// Lua never deletes one). Main thread only; built on the loading thread before play.

#include "engine/system/Lunar.h"
#include "game/scene/collisions/BoundingArea.h"
#include "game/scene/collisions/PlacedShape.h"
#include "game/scene/space/SceneObject.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Obstacle : public Scene::PlacedShape, public Scene::SceneObject<Scene::BoundingArea>, public Vorn::LunarObject {
public:
    ~Obstacle() override;

    const Scene::BoundingArea* GetArea() const override { return area.get(); }
    Scene::CollisionObject<Scene::BoundingArea>* GetCollisionObject() override { return this; }
    Scene::RenderObject<Scene::BoundingArea>* GetRenderObject() override { return nullptr; }
    // Debug drawing: the base draws a marker at the position; camera is the view offset in screen pixels.
    virtual void Render(Vorn::Surface* surface, const int* camera, float scale) const;

    static Obstacle* FromCollision(Scene::CollisionObject<Scene::BoundingArea>* side) {
        return static_cast<Obstacle*>(side);
    }
    // Pushes the obstacle (borrowed) under the Lua class of its type.
    static void Push(lua_State* L, Obstacle* obstacle);

    bool IsGround() const { return ground; }

    static const char className[];
    static const Vorn::Lunar<Obstacle>::MethodEntry methods[];

protected:
    Obstacle(float x, float y, int obstacleType, bool onGround);

    bool ground;
};

// A circular obstacle; its position is the centre. Lua class "ObstacleCircle".
class ObstacleCircle : public Obstacle {
public:
    ObstacleCircle(float x, float y, float r, bool onGround);

    void Render(Vorn::Surface* surface, const int* camera, float scale) const override;

    static const char className[];
    static const Vorn::Lunar<ObstacleCircle>::MethodEntry methods[];
};

// A rectangular obstacle: from the start corner along the edge vector and across by the width (PlacedShape.h).
// Lua class "ObstacleRectangle".
class ObstacleRectangle : public Obstacle {
public:
    ObstacleRectangle(float x, float y, const Vector<float>& edgeVector, float rectangleWidth, bool onGround);

    void Render(Vorn::Surface* surface, const int* camera, float scale) const override;

    static const char className[];
    static const Vorn::Lunar<ObstacleRectangle>::MethodEntry methods[];
};

} // namespace KrellixAI
