#include "game/obstacle/ObstacleManager.h"

#include "engine/base/Console.h"
#include "game/scene/collisions/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KrellixAI {

namespace {

constexpr std::size_t kGroup = 16;   // floats per group of four boxes
static_assert(ObstacleManager::kScanLimit <= 64, "the boxes met must fit one mask");

// A query's box grown by a little more than the rounding of the boxes and exact tests near it, as the tree grows
// its own, so that passing over a box never drops an obstacle the exact test would report.
void Grow(Vector<float>& min, Vector<float>& max) {
    const float margin = 1e-5f * (1.0f + std::fabs(min.x) + std::fabs(max.x) + std::fabs(min.y) + std::fabs(max.y));
    min = Vector<float>(min.x - margin, min.y - margin);
    max = Vector<float>(max.x + margin, max.y + margin);
}

// Which of the first count boxes the query's box meets, one bit each. A NaN never parts boxes.
uint64_t BoxesMet(const float* groups, std::size_t count, const Vector<float>& min, const Vector<float>& max) {
    uint64_t met = 0;
#if defined(__SSE2__)
    const __m128 loX = _mm_set1_ps(min.x), loY = _mm_set1_ps(min.y), hiX = _mm_set1_ps(max.x), hiY = _mm_set1_ps(max.y);
    for (std::size_t i = 0; i < count; i += 4, groups += kGroup) {
        const __m128 apart = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(groups), hiX), _mm_cmpgt_ps(_mm_loadu_ps(groups + 4), hiY)),
                                       _mm_or_ps(_mm_cmplt_ps(_mm_loadu_ps(groups + 8), loX), _mm_cmplt_ps(_mm_loadu_ps(groups + 12), loY)));
        met |= uint64_t(~unsigned(_mm_movemask_ps(apart)) & 15u) << i;
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        const float* lane = groups + i / 4 * kGroup + i % 4;
        if (!((lane[0] > max.x) | (lane[4] > max.y) | (lane[8] < min.x) | (lane[12] < min.y)))
            met |= uint64_t(1) << i;
    }
#endif
    return count < 64 ? met & ((uint64_t(1) << count) - 1u) : met;
}

} // namespace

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
    scanValid = false;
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

bool ObstacleManager::ScanReady() {
    if (scanValid)
        return scanItems.size() == obstacles.Size();
    scanValid = true;
    scanItems.clear();
    // Past the limit the tree answers; nothing is gathered until the obstacles change.
    if (obstacles.Size() > kScanLimit)
        return false;
    std::vector<const Scene::QuadTreeNode::Entry*> order;
    tree.GetQueryOrder(&order);
    scanBoxes.assign((order.size() + 3) / 4 * kGroup, 0.0f);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The tree's own boxes, so the scan passes over exactly what the tree's tests may pass over.
        float* lane = scanBoxes.data() + i / 4 * kGroup + i % 4;
        lane[0] = order[i]->min.x;
        lane[4] = order[i]->min.y;
        lane[8] = order[i]->max.x;
        lane[12] = order[i]->max.y;
        Scene::CollisionObject<Scene::BoundingArea>* side = order[i]->object->GetCollisionObject();
        scanItems.push_back(ScanItem{side->GetArea(), side});
    }
    return true;
}

template <class Exact>
void ObstacleManager::Scan(const Vector<float>& min, const Vector<float>& max, Exact&& exact) const {
    for (uint64_t met = BoxesMet(scanBoxes.data(), scanItems.size(), min, max); met; met &= met - 1u)
        exact(scanItems[std::size_t(__builtin_ctzll(met))]);
}

ObstacleManager::CircleResult ObstacleManager::QueryCircle(const Vector<float>& point, float radius) {
    CircleResult query(&circleQueries, circleQueries.Take());
    CircleQuery& record = *query;
    if (radius != record.circle.radius)
        record.circle.SetRadius(radius);
    record.circle.centre = point;
    record.area = &record.circle;
    record.results.clear();
    lastCircleQuery = &record;
    if (!ScanReady()) {
        Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &record);
        return query;
    }
    const float r = record.circle.radius;
    Vector<float> min = point - Vector<float>(r, r), max = point + Vector<float>(r, r);
    Grow(min, max);
    Scan(min, max, [&record](const ScanItem& item) {
        if (record.circle.Scene::Circle::Intersects(*item.shape))
            record.results.push_back(item.side);
    });
    return query;
}

ObstacleManager::TraceResult ObstacleManager::RayTrace(const Vector<float>& origin, const Vector<float>& direction,
                                                       float length, bool wantRecords) {
    TraceResult query(&traceQueries, traceQueries.Take());
    TraceQuery& record = *query;
    // Field by field: the segment's table pointer is already in place.
    record.segment.origin = origin;
    record.segment.direction = direction;
    record.segment.length = length;
    record.wantRecords = wantRecords;
    record.recordMode = 0;
    record.hits.clear();
    record.records.clear();
    record.ray = &record.segment;
    lastTraceQuery = &record;
    if (!ScanReady()) {
        Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::RayTraceCallback, &record);
        return query;
    }
    const Vector<float> end = origin + direction * length;
    Vector<float> min(std::min(origin.x, end.x), std::min(origin.y, end.y));
    Vector<float> max(std::max(origin.x, end.x), std::max(origin.y, end.y));
    Grow(min, max);
    if (!wantRecords) {
        Scan(min, max, [&record](const ScanItem& item) {
            if (record.segment.Scene::Segment2::Intersect(*item.shape, nullptr))
                record.hits.push_back(item.side);
        });
        return query;
    }
    Scan(min, max, [&record](const ScanItem& item) {
        // As the tree does: the list is made in place and dropped on a miss.
        record.records.emplace_back();
        record.records.back().mode = record.recordMode;
        if (record.segment.Scene::Segment2::Intersect(*item.shape, &record.records.back()))
            record.hits.push_back(item.side);
        else
            record.records.pop_back();
    });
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
