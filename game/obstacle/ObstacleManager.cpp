#include "game/obstacle/ObstacleManager.h"

#include "engine/base/Console.h"
#include "game/scene/collisions/DebugDraw.h"

#include <cmath>

namespace KrellixAI {

ObstacleManager::ObstacleManager(Vorn::Lua* luaState) : tree(1, kReach), lua(luaState) {
    RegisterLua();
}

ObstacleManager::~ObstacleManager() = default;

template <class T>
T* ObstacleManager::Store(std::unique_ptr<T> obstacle) {
    const Vector<float> p = obstacle->GetPosition();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Scene::HasFiniteBounds(*obstacle->GetShape())) {
        Vorn::ConsolePrint("ObstacleManager: an obstacle at (%g, %g) whose shape is not finite; not added", double(p.x),
                           double(p.y));
        return nullptr;
    }
    T* stored = obstacle.get();
    obstacles.Append(std::move(obstacle));
    if (!tree.InsertRoot(stored))
        tree.Insert(new Scene::QuadTreeNode::Entry{stored, nullptr});
    return stored;
}

ObstacleCircle* ObstacleManager::AddCircle(float x, float y, float radius, bool ground) {
    return Store(std::make_unique<ObstacleCircle>(x, y, radius, ground));
}

Obstacle* ObstacleManager::AddRectangle(float x, float y, const Vector<float>& edge, float width, bool ground) {
    return Store(std::make_unique<ObstacleRectangle>(x, y, edge, width, ground));
}

ObstacleManager::CircleResult ObstacleManager::QueryCircle(const Vector<float>& point, float radius) {
    CircleResult query(&circleQueries, circleQueries.Take());
    if (radius != query->circle.radius)
        query->circle.SetRadius(radius);
    query->circle.centre = point;
    query->area = &query->circle;
    query->results.clear();
    Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, query.Get());
    lastCircleQuery = query.Get();
    return query;
}

ObstacleManager::TraceResult ObstacleManager::RayTrace(const Vector<float>& origin, const Vector<float>& direction,
                                                       float length, bool wantRecords) {
    TraceResult query(&traceQueries, traceQueries.Take());
    query->segment = Scene::Segment2(origin, direction, length);
    query->wantRecords = wantRecords;
    query->recordMode = 0;
    query->hits.clear();
    query->records.clear();
    query->ray = &query->segment;
    Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::RayTraceCallback, query.Get());
    lastTraceQuery = query.Get();
    return query;
}

void ObstacleManager::Render(Vorn::Surface* surface, const int* camera, float scale) const {
    if (!surface)
        return;
    Scene::SetDebugView(camera[0], camera[1], scale);
    obstacles.ForEach([&](const Obstacle* obstacle) { obstacle->Render(surface, camera, scale); });
}

void ObstacleManager::DebugDraw(Vorn::Surface* surface) const {
    if (!surface)
        return;
    tree.DebugDraw(surface, true);
    if (lastCircleQuery && lastCircleQuery->area) {
        lastCircleQuery->area->DebugDraw(Scene::DebugColour(0, 255, 255), surface);
        for (Scene::CollisionObject<Scene::BoundingArea>* result : lastCircleQuery->results)
            result->GetArea()->DebugDraw(Scene::DebugColour(0, 0, 255), surface);
    }
    if (!lastTraceQuery || !lastTraceQuery->ray)
        return;
    unsigned yellow = Scene::DebugColour(255, 255, 0);
    lastTraceQuery->ray->DebugDraw(yellow, surface);
    for (Scene::CollisionObject<Scene::BoundingArea>* hit : lastTraceQuery->hits)
        hit->GetArea()->DebugDraw(yellow, surface);
    for (const Scene::RayHitList& list : lastTraceQuery->records) {
        for (const Scene::RayHit& record : list.records) {
            bool hasNormal = record.normal.x != 0.0f || record.normal.y != 0.0f;
            if ((list.mode & Scene::RayHitList::kNormals) && hasNormal)
                Scene::DebugDrawVector(record.point, record.normal * 20.0f, yellow, surface);
            Scene::DebugDrawCircle(record.point, 5.0f, Scene::DebugColour(0, 255, 0), surface);
        }
    }
}

} // namespace KrellixAI
