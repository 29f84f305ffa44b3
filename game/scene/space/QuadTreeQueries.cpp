// The quad tree's two queries: from the root over the flat copy of the tree, from any other node (or through
// the per-node callbacks) over the nodes themselves. Both give the objects whose exact test passes, in traversal
// order, then the root's outliers.
#include "game/scene/space/QuadTreeNode.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/space/QuadTreeShared.h"

#include <algorithm>
#include <cfloat>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>

namespace KrellixAI::Scene {

namespace {

// Up to this many stored objects a query tests every box in turn: cheaper than walking the cells.
constexpr std::size_t kScanAll = 48;

inline bool BoxesApart(const Vector<float>& minA, const Vector<float>& maxA, const Vector<float>& minB,
                       const Vector<float>& maxB) {
    // One branch instead of four: most boxes a query meets are apart, on no predictable side.
    return (minA.x > maxB.x) | (maxA.x < minB.x) | (minA.y > maxB.y) | (maxA.y < minB.y);
}

// Widens a query's box by a little more than the rounding of any box or test near it, so that skipping by boxes
// never drops an object the exact test would report. NaN stays NaN, which is never apart.
void Widen(Vector<float>& min, Vector<float>& max) {
    const float x0 = min.x, y0 = min.y, x1 = max.x, y1 = max.y;
    const float margin = 1e-5f * (1.0f + std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1));
    min = Vector<float>(x0 - margin, y0 - margin);
    max = Vector<float>(x1 + margin, y1 + margin);
}

struct QuadTreeFlatBuilder {
    QuadTreeFlat& flat;

    // Appends the node's subtree; false (and nothing appended) when it holds no entry. A node with no entry of
    // its own and a single occupied child gets no cell.
    bool Add(const QuadTreeNode* node) {
        const uint32_t cellIndex = uint32_t(flat.cells.size());
        const uint32_t first = uint32_t(flat.items.size());
        Vector<float> min(FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX);
        for (QuadTreeNode::Entry* entry = node->entries; entry; entry = entry->next) {
            flat.items.push_back(QuadTreeFlat::Item{entry->min, entry->max, entry});
            Include(min, max, entry->min, entry->max);
        }
        const uint32_t last = uint32_t(flat.items.size());
        flat.cells.push_back(QuadTreeFlat::Cell{{}, {}, first, last, 0});
        int occupiedChildren = 0;
        for (int i = 3; i >= 0; --i) {
            const std::size_t childCell = flat.cells.size();
            if (node->children[i] && Add(node->children[i])) {
                Include(min, max, flat.cells[childCell].min, flat.cells[childCell].max);
                ++occupiedChildren;
            }
        }
        if (last == first && occupiedChildren < 2) {
            // Nothing of its own and at most one way down: its child's box says all its own would.
            flat.cells.erase(flat.cells.begin() + cellIndex);
            for (std::size_t i = cellIndex; i < flat.cells.size(); ++i)
                --flat.cells[i].skip;
            return occupiedChildren > 0;
        }
        QuadTreeFlat::Cell& cell = flat.cells[cellIndex];
        cell.min = min;
        cell.max = max;
        cell.skip = uint32_t(flat.cells.size());
        return true;
    }

    static void Include(Vector<float>& min, Vector<float>& max, const Vector<float>& otherMin, const Vector<float>& otherMax) {
        // A NaN compares false and is passed over, so a damaged box cannot hide its neighbours.
        min.x = otherMin.x < min.x ? otherMin.x : min.x;
        min.y = otherMin.y < min.y ? otherMin.y : min.y;
        max.x = otherMax.x > max.x ? otherMax.x : max.x;
        max.y = otherMax.y > max.y ? otherMax.y : max.y;
    }
};

} // namespace

const QuadTreeFlat& QuadTreeNode::Flat() {
    Shared& tree = *shared;
    QuadTreeFlat& flat = tree.flat;
    if (tree.flatValid)
        return flat;
    flat.items.clear();
    flat.cells.clear();
    // A logged tree too large to scan whole is walked by its cells, which need the nodes.
    if (Logging() && tree.stored > kScanAll)
        LayOut();
    if (Logging()) {
        tree.log.Sort(bounds.centre, bounds.halfSize);
        flat.items.reserve(tree.log.items.size() + 4);
        for (const QuadTreeLog::Item& item : tree.log.items)
            flat.items.push_back(QuadTreeFlat::Item{item.entry->min, item.entry->max, item.entry});
    } else {
        flat.items.reserve(tree.stored + 8);
        flat.cells.reserve(tree.stored + 8);
        QuadTreeFlatBuilder{flat}.Add(this);
    }
    flat.treeItems = flat.items.size();
    flat.boxes.clear();
    if (flat.treeItems <= kScanAll) {
        // Whole groups of four; the lanes past the end are masked off by the scan.
        flat.boxes.assign((flat.treeItems + 3) / 4 * QuadTreeFlat::kGroupFloats, 0.0f);
        for (std::size_t i = 0; i < flat.treeItems; ++i) {
            float* lane = flat.boxes.data() + i / 4 * QuadTreeFlat::kGroupFloats + i % 4;
            lane[0] = flat.items[i].min.x;
            lane[4] = flat.items[i].min.y;
            lane[8] = flat.items[i].max.x;
            lane[12] = flat.items[i].max.y;
        }
    }
    for (const Entry* entry = outliers; entry; entry = entry->next)
        flat.items.push_back(QuadTreeFlat::Item{entry->min, entry->max, const_cast<Entry*>(entry)});
    tree.flatValid = true;
    return flat;
}

void QuadTreeNode::GetQueryOrder(std::vector<const Entry*>* order) {
    order->clear();
    if (depth != 0 || !owned)
        return;
    for (const QuadTreeFlat::Item& item : Flat().items)
        order->push_back(item.entry);
}

// What a circle (or other shape) query holds for its whole walk: the record and the widened box of its shape.
struct QuadTreeNode::CollisionVisit {
    ObjectCollisionQuery* query;
    Vector<float> min, max;

    explicit CollisionVisit(ObjectCollisionQuery* collisionQuery) : query(collisionQuery) {
        const BoundingArea& area = *query->area;
        if (area.kind == AREA_CIRCLE) {
            // The common query, boxed here without a call.
            const float r = static_cast<const Circle&>(area).radius;
            min = area.centre - Vector<float>(r, r);
            max = area.centre + Vector<float>(r, r);
        } else if (!GetBoundingRect(area, min, max)) {
            min = Vector<float>(-FLT_MAX, -FLT_MAX);
            max = Vector<float>(FLT_MAX, FLT_MAX);
        }
        Widen(min, max);
    }

    // Whether a box (of an entry or of a subtree) may hold something the shape meets.
    bool Reaches(const Vector<float>& boxMin, const Vector<float>& boxMax) const {
        return !BoxesApart(boxMin, boxMax, min, max);
    }

    void Test(const QuadTreeNode* tree, Entry* entry) const {
        SceneObjectArea* object = entry->object;
        const BoundingArea* area = tree->AreaOf(object);
        if (area && query->area->Intersects(*area))
            query->results.push_back(object->GetCollisionObject());
    }

    // The per-node test of the walk over the nodes: the cell itself must meet the shape.
    bool Prunes(const QuadTreeNode* node) const {
        return BoxesApart(node->bounds.min, node->bounds.max, min, max) || !node->bounds.Intersects(*query->area);
    }

#if defined(__SSE2__)
    // Reaches for the four items of a group (QuadTreeFlat::boxes): the lanes it skips. Nothing more to test.
    bool AlsoReaches(const Vector<float>&, const Vector<float>&) const { return true; }
    struct Lanes {
        __m128 minX, minY, maxX, maxY;
        template <class Visit>
        explicit Lanes(const Visit& visit)
            : minX(_mm_set1_ps(visit.min.x)), minY(_mm_set1_ps(visit.min.y)), maxX(_mm_set1_ps(visit.max.x)),
              maxY(_mm_set1_ps(visit.max.y)) {}
        __m128 Apart(const float* group) const {
            const __m128 apartX = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(group), maxX), _mm_cmplt_ps(_mm_loadu_ps(group + 8), minX));
            const __m128 apartY = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(group + 4), maxY), _mm_cmplt_ps(_mm_loadu_ps(group + 12), minY));
            return _mm_or_ps(apartX, apartY);
        }
    };
#endif
};

// A trace holds the box of the line's reach and its normal, to skip boxes on either side of the line.
struct QuadTreeNode::RayTraceVisit {
    ObjectRayTraceQuery* query;
    Vector<float> min, max;
    Vector<float> origin, normal;

    explicit RayTraceVisit(ObjectRayTraceQuery* traceQuery) : query(traceQuery) {
        // A ray's far end lies beyond every cell but stays finite for a unit direction.
        const Ray2* ray = query->ray;
        origin = ray->origin;
        Vector<float> end = ray->origin + ray->direction * ray->GetReach();
        min = Vector<float>(std::min(ray->origin.x, end.x), std::min(ray->origin.y, end.y));
        max = Vector<float>(std::max(ray->origin.x, end.x), std::max(ray->origin.y, end.y));
        Widen(min, max);
        normal = Vector<float>(-ray->direction.y, ray->direction.x);
    }

    bool Reaches(const Vector<float>& boxMin, const Vector<float>& boxMax) const {
        if (BoxesApart(boxMin, boxMax, min, max))
            return false;
        // The box lies wholly on one side of the line when its centre is farther from the line than its extent
        // across it. Unsure numbers (NaN, infinities) compare false and so never skip.
        const Vector<float> centre = (boxMin + boxMax) * 0.5f, half = (boxMax - boxMin) * 0.5f;
        const float distance = std::fabs(normal.x * (centre.x - origin.x) + normal.y * (centre.y - origin.y));
        const float extent = std::fabs(normal.x) * half.x + std::fabs(normal.y) * half.y;
        const float scale = std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(origin.x) + std::fabs(origin.y) +
                            half.x + half.y + 1.0f;
        return !(distance > extent + 1e-5f * scale * (std::fabs(normal.x) + std::fabs(normal.y)));
    }

    void Test(const QuadTreeNode* tree, Entry* entry) const {
        SceneObjectArea* object = entry->object;
        const BoundingArea* area = tree->AreaOf(object);
        if (!area)
            return;
        const Ray2* ray = query->ray;
        if (!query->wantRecords) {
            if (ray->Intersect(*area, nullptr))
                query->hits.push_back(object->GetCollisionObject());
            return;
        }
        // The list is made in place and dropped on a miss; a miss appends no record, so it allocates nothing.
        query->records.emplace_back();
        query->records.back().mode = query->recordMode;
        if (ray->Intersect(*area, &query->records.back()))
            query->hits.push_back(object->GetCollisionObject());
        else
            query->records.pop_back();
    }

    // A segment prunes by itself: a cell it misses holds nothing it can meet.
    bool Prunes(const QuadTreeNode* node) const {
        return BoxesApart(node->bounds.min, node->bounds.max, min, max) || !query->ray->Intersect(node->bounds, nullptr);
    }

#if defined(__SSE2__)
    // The box part of Reaches for the four items of a group; AlsoReaches then tests the line's sides for those met.
    using Lanes = CollisionVisit::Lanes;
    bool AlsoReaches(const Vector<float>& boxMin, const Vector<float>& boxMax) const { return Reaches(boxMin, boxMax); }
#endif
};

namespace {

// Every stored box against the query's, four at a time where the processor has the instructions and without a
// branch until the boxes met are known; those then take the rest of the query's own test (the line's, for a
// trace) and the exact one, in order.
template <class Visit>
void ScanAll(const QuadTreeFlat& flat, const Visit& visit, const QuadTreeNode* root) {
    const std::size_t count = flat.treeItems;
    const QuadTreeFlat::Item* items = flat.items.data();
#if defined(__SSE2__)
    static_assert(kScanAll <= 64, "the items met must fit one mask");
    const typename Visit::Lanes lanes(visit);
    const float* group = flat.boxes.data();
    uint64_t met = 0;
    for (std::size_t i = 0; i < count; i += 4, group += QuadTreeFlat::kGroupFloats)
        met |= uint64_t(~unsigned(_mm_movemask_ps(lanes.Apart(group))) & 15u) << i;
    if (count < 64)
        met &= (uint64_t(1) << count) - 1u;
    while (met) {
        const std::size_t k = std::size_t(__builtin_ctzll(met));
        met &= met - 1u;
        if (visit.AlsoReaches(items[k].min, items[k].max))
            visit.Test(root, items[k].entry);
    }
#else
    for (std::size_t i = 0; i < count; ++i) {
        if (visit.Reaches(items[i].min, items[i].max))
            visit.Test(root, items[i].entry);
    }
#endif
}

} // namespace

template <class Visit>
bool QuadTreeNode::Query(QuadTreeNode* root, const Visit& visit) {
    const QuadTreeFlat& flat = root->shared->flatValid ? root->shared->flat : root->Flat();
    const QuadTreeFlat::Item* items = flat.items.data();
    bool skipped = false;
    auto scan = [items, root, &visit](std::size_t first, std::size_t last) {
        for (const QuadTreeFlat::Item* item = items + first; item != items + last; ++item) {
            if (visit.Reaches(item->min, item->max))
                visit.Test(root, item->entry);
        }
    };
    if (flat.treeItems <= kScanAll) {
        ScanAll(flat, visit, root);
    } else {
        const QuadTreeFlat::Cell* cells = flat.cells.data();
        const std::size_t count = flat.cells.size();
        for (std::size_t i = 0; i < count;) {
            const QuadTreeFlat::Cell& cell = cells[i];
            if (!visit.Reaches(cell.min, cell.max)) {
                skipped = true;
                i = cell.skip;
                continue;
            }
            scan(cell.first, cell.last);
            ++i;
        }
    }
    // Outside every cell, so no pruning by the bounds applies to them.
    if (flat.items.size() > flat.treeItems)
        scan(flat.treeItems, flat.items.size());
    return skipped;
}

namespace {

// The walk over the nodes from a node below the root: the cell must meet the shape, then its entries are tested.
template <class Visit>
bool WalkNodes(QuadTreeNode* node, const Visit& visit) {
    if (visit.Prunes(node))
        return true;
    for (QuadTreeNode::Entry* entry = node->entries; entry; entry = entry->next) {
        if (visit.Reaches(entry->min, entry->max))
            visit.Test(node, entry);
    }
    bool result = false;
    for (int i = 3; i >= 0; --i) {
        if (node->children[i] && WalkNodes(node->children[i], visit))
            result = true;
    }
    return result;
}

} // namespace

bool QuadTreeNode::Traverse(QuadTreeNode* node, Callback callback, void* data) {
    if (!node)
        return true;
    if (callback == CollisionCallback || callback == RayTraceCallback) {
        if (node->depth == 0 && node->owned) {
            if (callback == CollisionCallback)
                return Query(node, CollisionVisit(static_cast<ObjectCollisionQuery*>(data)));
            return Query(node, RayTraceVisit(static_cast<ObjectRayTraceQuery*>(data)));
        }
        if (callback == CollisionCallback)
            return WalkNodes(node, CollisionVisit(static_cast<ObjectCollisionQuery*>(data)));
        return WalkNodes(node, RayTraceVisit(static_cast<ObjectRayTraceQuery*>(data)));
    }
    node->LayOut();
    if (callback && callback(node, data))
        return true;
    bool result = false;
    for (int i = 3; i >= 0; --i) {
        if (node->children[i] && Traverse(node->children[i], callback, data))
            result = true;
    }
    return result;
}

bool QuadTreeNode::CollisionCallback(QuadTreeNode* node, void* query) {
    CollisionVisit visit(static_cast<ObjectCollisionQuery*>(query));
    if (visit.Prunes(node))
        return true;
    for (Entry* entry = node->entries; entry; entry = entry->next)
        visit.Test(node, entry);
    return false;
}

bool QuadTreeNode::RayTraceCallback(QuadTreeNode* node, void* query) {
    RayTraceVisit visit(static_cast<ObjectRayTraceQuery*>(query));
    if (visit.Prunes(node))
        return true;
    for (Entry* entry = node->entries; entry; entry = entry->next)
        visit.Test(node, entry);
    return false;
}

} // namespace KrellixAI::Scene
