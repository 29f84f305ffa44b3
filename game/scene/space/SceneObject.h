#pragma once
// The scene-object bases the quad tree stores. A SceneObject has a render side and a collision side, each of
// which may give an area (a shape) or null; a tree indexes its objects by the bounding rectangle of the side its
// flags select. Objects are destroyed through their first base. Any thread that owns the object.

#include <cstdint>

namespace KrellixAI::Scene {

template <class Area>
class RenderObject {
public:
    virtual ~RenderObject() = default;
    virtual const Area* GetArea() const = 0;          // the area for drawing and visibility, or null

    uint32_t renderFlags = 0;
};

template <class Area>
class CollisionObject {
public:
    virtual ~CollisionObject() = default;
    virtual const Area* GetArea() const = 0;          // the area for collision, or null
};

template <class Area>
class SceneObject : public RenderObject<Area>, public CollisionObject<Area> {
public:
    // One override of GetArea in a derived class serves both sides.
    virtual CollisionObject<Area>* GetCollisionObject() = 0;   // the collision side, or null
    virtual RenderObject<Area>* GetRenderObject() = 0;         // the render side, or null
};

} // namespace KrellixAI::Scene
