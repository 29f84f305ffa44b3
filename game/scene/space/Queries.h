#pragma once
// The query records of the quad tree. The caller owns one, fills its inputs, clears its outputs and passes it to
// QuadTreeNode::Traverse with the matching callback; the callbacks append what they find in traversal order.
// Clearing keeps the arrays' capacity, so steady querying allocates nothing. Main thread only.

#include "game/scene/collisions/RayHit.h"

#include <vector>

namespace KrellixAI::Scene {

template <class Object, class Area>
struct CollisionQuery {
    const Area* area = nullptr;         // the query shape
    std::vector<Object*> results;       // collision sides of the objects overlapping it
};

template <class Object, class Area, class Ray>
struct RayTraceQuery {
    const Ray* ray = nullptr;           // a ray or a derived ray (a segment respects its length)
    std::vector<Object*> hits;          // collision sides of the objects the ray meets
    std::vector<RayHitList> records;    // one per hit, same order, only when wantRecords
    bool wantRecords = false;
    unsigned recordMode = 0;            // the records' RayHitList mode
};

} // namespace KrellixAI::Scene
