#pragma once
// Shared pieces of the quad tree's tests: a scene object that owns one shape (on the collision side only), its
// insertion as the scene makes it (the root's own list when the root takes it, else an entry of its own), and
// the two queries through the tree's traversal.

#include "game/scene/space/QuadTreeNode.h"

#include <memory>
#include <vector>

namespace SceneTest {

// The shared pieces spell the scene's names as the game does; the alias stays inside this namespace.
namespace Scene = KrellixAI::Scene;

class Thing : public Scene::SceneObject<Scene::BoundingArea> {
public:
    explicit Thing(std::unique_ptr<Scene::BoundingArea> shape) : area(std::move(shape)) {}
    const Scene::BoundingArea* GetArea() const override { return area.get(); }
    Scene::CollisionObject<Scene::BoundingArea>* GetCollisionObject() override { return this; }
    Scene::RenderObject<Scene::BoundingArea>* GetRenderObject() override { return nullptr; }
    std::unique_ptr<Scene::BoundingArea> area;
};

using Found = std::vector<Scene::CollisionObject<Scene::BoundingArea>*>;

inline void AddTo(Scene::QuadTreeNode& tree, Thing* thing) {
    if (!tree.InsertRoot(thing))
        tree.Insert(new Scene::QuadTreeNode::Entry{thing, nullptr});
}

// The objects whose shapes meet the area, in the tree's order.
inline Found AreaQuery(Scene::QuadTreeNode& tree, const Scene::BoundingArea& area) {
    Scene::ObjectCollisionQuery query;
    query.area = &area;
    Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &query);
    return query.results;
}

// The objects the ray meets, with the records of each hit when asked for.
inline Scene::ObjectRayTraceQuery TraceQuery(Scene::QuadTreeNode& tree, const Scene::Ray2& ray, bool records) {
    Scene::ObjectRayTraceQuery query;
    query.ray = &ray;
    query.wantRecords = records;
    Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::RayTraceCallback, &query);
    return query;
}

} // namespace SceneTest
