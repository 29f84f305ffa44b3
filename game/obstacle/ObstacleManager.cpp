/*
 * Stores level obstacles and answers circle and segment queries over them in one of two ways. Up
 * to kScanLimit obstacles, a query compares its grown bounding box with packed boxes, first those
 * around whole groups and then those of the members, and runs the exact shape test on what
 * remains; above the limit the quad tree is walked instead. Store marks the packed arrays stale,
 * and the next query rebuilds them through ScanReady in the tree's own order, so both ways report
 * results in the same sequence. Each query fills a pooled record, which DebugDraw later reads
 * through the last-query pointers.
 */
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

// Four values (min x, min y, max x, max y) for each of four boxes.
constexpr std::size_t kGroup = 16;   // floats per group of four boxes
// Scan keeps one bit per group in a 64-bit mask: 256 obstacles make 64 groups, which just fills
// it. Raising the limit needs a wider mask.
static_assert(ObstacleManager::kScanLimit <= 4 * 64, "the groups met must fit one mask");

// A query's box grown by a little more than the rounding of the boxes and exact tests near it, as the tree grows
// its own, so that passing over a box never drops an obstacle the exact test would report.
void Grow(Vector<float>& min, Vector<float>& max) {
    // The margin scales with the coordinates because float rounding does, and the 1.0 keeps it
    // above zero at the origin. A box from (100, 100) to (110, 110) grows by 1e-5 * 421, about
    // 0.004, on each side.
    const float margin = 1e-5f * (1.0f + std::fabs(min.x) + std::fabs(max.x) + std::fabs(min.y) + std::fabs(max.y));
    min = Vector<float>(min.x - margin, min.y - margin);
    max = Vector<float>(max.x + margin, max.y + margin);
}

// Which of a group's four boxes the query's box meets, one bit each. A NaN never parts boxes.
struct QueryBox {
#if defined(__SSE2__)
    __m128 loX, loY, hiX, hiY;
    // Each query bound is copied into all four lanes, so one comparison tests it against four
    // boxes.
    QueryBox(const Vector<float>& min, const Vector<float>& max)
        : loX(_mm_set1_ps(min.x)), loY(_mm_set1_ps(min.y)), hiX(_mm_set1_ps(max.x)), hiY(_mm_set1_ps(max.y)) {}
    unsigned Met(const float* group) const {
        // Boxes are apart when one starts beyond the other's end on either axis. The comparisons
        // are strict, so touching boxes meet, and a comparison with NaN is false, which leaves
        // that box for the exact test.
        const __m128 apart = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(group), hiX), _mm_cmpgt_ps(_mm_loadu_ps(group + 4), hiY)),
                                       _mm_or_ps(_mm_cmplt_ps(_mm_loadu_ps(group + 8), loX), _mm_cmplt_ps(_mm_loadu_ps(group + 12), loY)));
        // The sign bits give one bit per separated lane; inverting them and keeping the low four
        // yields the lanes that meet.
        return ~unsigned(_mm_movemask_ps(apart)) & 15u;
    }
#else
    Vector<float> min, max;
    QueryBox(const Vector<float>& queryMin, const Vector<float>& queryMax) : min(queryMin), max(queryMax) {}
    unsigned Met(const float* group) const {
        unsigned met = 0;
        for (unsigned i = 0; i < 4; ++i) {
            // Written as a negated "apart" test, not as a "meets" test, so that NaN gives the same
            // answer as in the SSE2 branch.
            if (!((group[i] > max.x) | (group[4 + i] > max.y) | (group[8 + i] < min.x) | (group[12 + i] < min.y)))
                met |= 1u << i;
        }
        return met;
    }
#endif
};

// Writes box i into groups of four laid out as QueryBox reads them.
void PutBox(std::vector<float>& groups, std::size_t i, const Vector<float>& min, const Vector<float>& max) {
    // The lane's start; its four values then lie four floats apart. Box 6 is lane 2 of group 1, so
    // it starts at float 18 and fills 18, 22, 26 and 30.
    float* lane = groups.data() + i / 4 * kGroup + i % 4;
    lane[0] = min.x;
    lane[4] = min.y;
    lane[8] = max.x;
    lane[12] = max.y;
}

} // namespace

// RegisterLua reads the lua member, so it runs in the body, after the members are initialised.
ObstacleManager::ObstacleManager(Vorn::Lua* luaState) : tree(1, kReach), lua(luaState) {
    RegisterLua();
}

ObstacleManager::~ObstacleManager() = default;

// Checks an obstacle before it enters any structure, then places it in the owning list and, by
// plain pointer, in the tree. A refused obstacle is destroyed on return.
template <class T>
T* ObstacleManager::Store(std::unique_ptr<T> obstacle) {
    const Vector<float> p = obstacle->GetPosition();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Scene::HasFiniteBounds(*obstacle->GetShape())) {
        Vorn::ConsolePrint("ObstacleManager: an obstacle at (%g, %g) whose shape is not finite; not added", double(p.x),
                           double(p.y));
        return nullptr;
    }
    // Taken before the move below empties the unique_ptr.
    T* stored = obstacle.get();
    obstacles.Append(std::move(obstacle));
    // The packed boxes no longer match the tree; the next query rebuilds them, so a run of
    // additions costs one rebuild.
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

// Returns true when the packed arrays can answer, rebuilding them first if they are stale. False
// sends the caller to the tree.
bool ObstacleManager::ScanReady() {
    // Above the limit the items were left empty, so the sizes differ and the answer stays false.
    // With no obstacles both are zero, and the scan correctly finds nothing.
    if (scanValid)
        return scanItems.size() == obstacles.Size();
    // Set before the limit test, so that "too many" is remembered as well.
    scanValid = true;
    scanItems.clear();
    // Past the limit the tree answers; nothing is gathered until the obstacles change.
    if (obstacles.Size() > kScanLimit)
        return false;
    std::vector<const Scene::QuadTreeNode::Entry*> order;
    tree.GetQueryOrder(&order);
    // The tree's own boxes, so the scan passes over exactly what the tree's tests may pass over; each group of
    // four also gets the box around its four (neighbours in the tree's order lie near each other).
    const std::size_t groups = (order.size() + 3) / 4;
    // Five obstacles give two groups, so 32 floats here and 16 for the group boxes. Lanes left
    // unfilled hold a zero box at the origin, which Scan has to ignore.
    scanBoxes.assign(groups * kGroup, 0.0f);
    scanGroupBoxes.assign((groups + 3) / 4 * kGroup, 0.0f);
    for (std::size_t g = 0; g < groups; ++g) {
        // A group has at least one member, so its first box can start the union.
        Vector<float> min = order[g * 4]->min, max = order[g * 4]->max;
        for (std::size_t i = g * 4; i < std::min(order.size(), g * 4 + 4); ++i) {
            PutBox(scanBoxes, i, order[i]->min, order[i]->max);
            min = Vector<float>(std::min(min.x, order[i]->min.x), std::min(min.y, order[i]->min.y));
            max = Vector<float>(std::max(max.x, order[i]->max.x), std::max(max.y, order[i]->max.y));
            Scene::CollisionObject<Scene::BoundingArea>* side = order[i]->object->GetCollisionObject();
            scanItems.push_back(ScanItem{side->GetArea(), side});
        }
        PutBox(scanGroupBoxes, g, min, max);
    }
    return true;
}

// Calls exact for each obstacle whose box meets the query's box, in ascending index order.
// ScanReady must have returned true beforehand.
template <class Exact>
void ObstacleManager::Scan(const Vector<float>& min, const Vector<float>& max, Exact&& exact) const {
    const QueryBox box(min, max);
    const std::size_t count = scanItems.size(), groups = (count + 3) / 4;
    uint64_t groupsMet = 0;
    // One step tests four group boxes and stores their answers at bits g to g + 3.
    for (std::size_t g = 0; g < groups; g += 4)
        groupsMet |= uint64_t(box.Met(scanGroupBoxes.data() + g / 4 * kGroup)) << g;
    // Subtracting one and masking clears the lowest set bit, so groups come out in ascending order
    // and the tree's order is kept.
    for (; groupsMet; groupsMet &= groupsMet - 1u) {
        const std::size_t g = std::size_t(__builtin_ctzll(groupsMet));
        // A zero padding box can meet a query near the origin. Bits rise, so once one lies past
        // the last group the rest do too.
        if (g >= groups)
            break;
        // The padding past the last obstacle: lanes that hold no box.
        const unsigned lanes = g * 4 + 4 <= count ? 15u : (1u << (count - g * 4)) - 1u;
        for (unsigned met = box.Met(scanBoxes.data() + g * kGroup) & lanes; met; met &= met - 1u)
            exact(scanItems[g * 4 + unsigned(__builtin_ctz(met))]);
    }
}

// Pooled records keep their old contents, so the circle, area and results are set anew before
// either search runs.
ObstacleManager::CircleResult ObstacleManager::QueryCircle(const Vector<float>& point, float radius) {
    CircleResult query(&circleQueries, circleQueries.Take());
    CircleQuery& record = *query;
    if (radius != record.circle.radius)
        record.circle.SetRadius(radius);
    record.circle.centre = point;
    // The tree's callback takes its shape from this pointer, which refers to the record's own
    // circle.
    record.area = &record.circle;
    record.results.clear();
    lastCircleQuery = &record;
    if (!ScanReady()) {
        Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &record);
        return query;
    }
    // Read back from the circle, so the box encloses the very shape the exact test uses.
    const float r = record.circle.radius;
    Vector<float> min = point - Vector<float>(r, r), max = point + Vector<float>(r, r);
    Grow(min, max);
    Scan(min, max, [&record](const ScanItem& item) {
        // Naming the class makes this a direct call, without virtual dispatch for each candidate.
        if (record.circle.Scene::Circle::Intersects(*item.shape))
            record.results.push_back(item.side);
    });
    return query;
}

// Prepares a pooled record in full, then searches by tree or scan. The scan has two loops, so a
// caller that wants no crossing points pays for no record lists.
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
    // The direction may be negative, so the corners are sorted: from (10, 10) along (-1, 0) for 5,
    // x runs from 5 to 10.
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
        // The mode is set before the test, which receives this list as its output.
        record.records.back().mode = record.recordMode;
        // A hit keeps its list and a miss removes it, so records[i] belongs to hits[i].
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
    // The view set here belongs to the scene, not to this manager, and DebugDraw's shapes are
    // placed by it.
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
    // The circle query is already drawn by now; without a trace there is nothing more to show.
    if (!lastTraceQuery || !lastTraceQuery->ray)
        return;
    unsigned yellow = Scene::DebugColour(255, 255, 0);
    lastTraceQuery->ray->DebugDraw(yellow, surface);
    for (Scene::CollisionObject<Scene::BoundingArea>* hit : lastTraceQuery->hits)
        hit->GetArea()->DebugDraw(yellow, surface);
    for (const Scene::RayHitList& list : lastTraceQuery->records) {
        for (const Scene::RayHit& record : list.records) {
            // A zero vector stands for no normal; such a point gets only its circle.
            bool hasNormal = record.normal.x != 0.0f || record.normal.y != 0.0f;
            if ((list.mode & Scene::RayHitList::kNormals) && hasNormal)
                Scene::DebugDrawVector(record.point, record.normal * 20.0f, yellow, surface);
            Scene::DebugDrawCircle(record.point, 5.0f, Scene::DebugColour(0, 255, 0), surface);
        }
    }
}

} // namespace KrellixAI
