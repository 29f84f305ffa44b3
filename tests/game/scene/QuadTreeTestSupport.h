#pragma once
// Shared pieces of the quad tree's tests: a scene object that owns one shape (on the collision side only), its
// insertion as the scene makes it (the root's own list when the root takes it, else an entry of its own), and
// the two queries through the tree's traversal.

#include "game/scene/space/QuadTreeNode.h"

#include <memory>
#include <vector>

namespace SceneTest {

using namespace Scene;

class Thing : public SceneObject<BoundingArea> {
public:
    explicit Thing(std::unique_ptr<BoundingArea> shape) : area(std::move(shape)) {}
    const BoundingArea* GetArea() const override { return area.get(); }
    CollisionObject<BoundingArea>* GetCollisionObject() override { return this; }
    RenderObject<BoundingArea>* GetRenderObject() override { return nullptr; }
    std::unique_ptr<BoundingArea> area;
};

using Found = std::vector<CollisionObject<BoundingArea>*>;

inline void AddTo(QuadTreeNode& tree, Thing* thing) {
    if (!tree.InsertRoot(thing))
        tree.Insert(new QuadTreeNode::Entry{thing, nullptr});
}

// The objects whose shapes meet the area, in the tree's order.
inline Found AreaQuery(QuadTreeNode& tree, const BoundingArea& area) {
    ObjectCollisionQuery query;
    query.area = &area;
    QuadTreeNode::Traverse(&tree, QuadTreeNode::CollisionCallback, &query);
    return query.results;
}

// The objects the ray meets, with the records of each hit when asked for.
inline ObjectRayTraceQuery TraceQuery(QuadTreeNode& tree, const Ray2& ray, bool records) {
    ObjectRayTraceQuery query;
    query.ray = &ray;
    query.wantRecords = records;
    QuadTreeNode::Traverse(&tree, QuadTreeNode::RayTraceCallback, &query);
    return query;
}

} // namespace SceneTest
