#pragma once
// Obstacle: a static collider of a level, a circle (ObstacleCircle) or an oriented rectangle
// (ObstacleRectangle), owned by the ObstacleManager and indexed in its quad tree by its collision-side area.
// A query result is the obstacle's CollisionObject side; FromCollision turns it back. The ground flag marks
// obstacles lying on the ground (shots fly over them; the tree ignores it). Lua class "Obstacle" (borrowed:
// Lua never deletes one). Main thread only; built on the loading thread before play.

#include "engine/system/Lunar.h"
#include "game/scene/collisions/BoundingArea.h"
#include "game/scene/space/SceneObject.h"

#include <memory>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Obstacle : public Scene::SceneObject<Scene::BoundingArea>, public Vorn::LunarObject {
public:
    enum Type {
        Circle = 0,
        Rectangle = 1,
    };

    ~Obstacle() override;

    const Scene::BoundingArea* GetArea() const override { return shape.get(); }
    Scene::CollisionObject<Scene::BoundingArea>* GetCollisionObject() override { return this; }
    Scene::RenderObject<Scene::BoundingArea>* GetRenderObject() override { return nullptr; }
    // Debug drawing: the base draws a marker at the position; camera is the view offset in screen pixels.
    virtual void Render(Vorn::Surface* surface, const int* camera, float scale) const;

    static Obstacle* FromCollision(Scene::CollisionObject<Scene::BoundingArea>* side) {
        return static_cast<Obstacle*>(side);
    }
    // Pushes the obstacle (borrowed) under the Lua class of its type.
    static void Push(lua_State* L, Obstacle* obstacle);

    Vector<float> GetPosition() const { return position; }
    int GetType() const { return type; }
    bool IsGround() const { return ground; }
    const Scene::BoundingArea* GetShape() const { return shape.get(); }

    // Lua methods.
    int GetPos(lua_State* L);
    int GetType(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<Obstacle>::MethodEntry methods[];

protected:
    Obstacle(float x, float y, int obstacleType, bool onGround);

    Vector<float> position;   // a circle's centre, a rectangle's start corner
    int type;
    bool ground;
    std::unique_ptr<Scene::BoundingArea> shape;
};

// A circular obstacle; its position is the centre. Lua class "ObstacleCircle".
class ObstacleCircle : public Obstacle {
public:
    ObstacleCircle(float x, float y, float r, bool onGround);

    void Render(Vorn::Surface* surface, const int* camera, float scale) const override;
    float GetRadius() const { return radius; }

    int GetRadius(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<ObstacleCircle>::MethodEntry methods[];

private:
    float radius;
};

// A rectangular obstacle: from the start corner P along the edge vector E and across by the width towards the
// perpendicular N = width x (-E.y, E.x) / |E|, covering P + a E + b N for a, b in [0, 1]. Lua class
// "ObstacleRectangle".
class ObstacleRectangle : public Obstacle {
public:
    ObstacleRectangle(float x, float y, const Vector<float>& edgeVector, float rectangleWidth, bool onGround);

    void Render(Vorn::Surface* surface, const int* camera, float scale) const override;
    Vector<float> GetEdgeVector() const { return edge; }
    Vector<float> GetPerpendicularVector() const { return perpendicular; }
    float GetEdgeLength() const { return edgeLength; }
    float GetWidth() const { return width; }

    int GetEdge(lua_State* L);
    int GetPerpendicular(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<ObstacleRectangle>::MethodEntry methods[];

private:
    Vector<float> edge;
    Vector<float> perpendicular;
    float edgeLength;
    float width;
};

} // namespace KrellixAI
