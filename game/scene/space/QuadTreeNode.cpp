#include "game/scene/space/QuadTreeNode.h"

#include <cfloat>
#include <cmath>

namespace Scene {

namespace {

bool BoxInside(const Vector<float>& min, const Vector<float>& max, const Vector<float>& lo, const Vector<float>& hi) {
    return min.x >= lo.x && max.x <= hi.x && min.y >= lo.y && max.y <= hi.y;
}

// The quadrant offset signs of child index 0 to 3: x from bit 0, y from bit 1.
inline float SignX(int index) { return (index & 1) ? 1.0f : -1.0f; }
inline float SignY(int index) { return (index & 2) ? 1.0f : -1.0f; }

} // namespace

QuadTreeNode::QuadTreeNode(uint8_t treeFlags, float treeReach)
    : parent(nullptr), children{}, entries(nullptr), depth(0), flags(treeFlags), reach(treeReach) {
    bounds.Clear();
}

QuadTreeNode::QuadTreeNode(QuadTreeNode* parentNode, const Vector<float>& centre, const Vector<float>& halfSize)
    : parent(parentNode), children{}, entries(nullptr), bounds(centre, halfSize), depth(parentNode->depth + 1),
      flags(parentNode->flags), reach(parentNode->reach) {}

QuadTreeNode::~QuadTreeNode() {
    for (int i = 3; i >= 0; --i)
        delete children[i];
    for (Entry* list : {entries, outliers}) {
        while (list) {
            Entry* next = list->next;
            delete list;
            list = next;
        }
    }
}

bool QuadTreeNode::WithinReach(const Vector<float>& min, const Vector<float>& max) const {
    // Written so that NaN answers false.
    return min.x >= -reach && min.y >= -reach && max.x <= reach && max.y <= reach;
}

const BoundingArea* QuadTreeNode::AreaOf(SceneObjectArea* object) const {
    if (!object)
        return nullptr;
    if (flags & kRenderAreas) {
        RenderObject<BoundingArea>* side = object->GetRenderObject();
        return side ? side->GetArea() : nullptr;
    }
    CollisionObject<BoundingArea>* side = object->GetCollisionObject();
    return side ? side->GetArea() : nullptr;
}

void QuadTreeNode::PushEntry(Entry* entry, const Vector<float>& min, const Vector<float>& max) {
    entry->next = entries;
    entries = entry;
    boxes.push_back(BoxedEntry{min, max, entry});
}

void QuadTreeNode::Insert(Entry* entry) {
    const BoundingArea* area = AreaOf(entry->object);
    Vector<float> min, max;
    if (!area || !GetBoundingRect(*area, min, max)) {
        // Nothing to place it by: kept here, and never rejected by its box.
        PushEntry(entry, Vector<float>(-FLT_MAX, -FLT_MAX), Vector<float>(FLT_MAX, FLT_MAX));
        return;
    }
    if (depth >= kMaxDepth) {
        PushEntry(entry, min, max);
        return;
    }
    Vector<float> h = bounds.halfSize * 0.5f;
    for (int q = 0; q < 4; ++q) {
        Vector<float> c = bounds.centre + Vector<float>(SignX(q) * h.x, SignY(q) * h.y);
        // A box touching the quadrant's edge is held; with two candidates the lower index wins.
        if (BoxInside(min, max, c - h, c + h)) {
            if (!children[q])
                children[q] = new QuadTreeNode(this, c, h);
            children[q]->Insert(entry);
            return;
        }
    }
    PushEntry(entry, min, max);
}

bool QuadTreeNode::InsertRoot(SceneObjectArea* object) {
    if (depth != 0)
        return false;
    const BoundingArea* area = AreaOf(object);
    Vector<float> min, max;
    bool boxed = area && GetBoundingRect(*area, min, max);
    if (boxed && !WithinReach(min, max)) {
        Entry* entry = new Entry{object, outliers};
        outliers = entry;
        outlierBoxes.push_back(BoxedEntry{min, max, entry});
        return true;
    }
    if (boxed && BoxInside(min, max, bounds.min, bounds.max))
        return false;
    if (area)
        bounds.Include(*area);
    Relayout();
    Entry* chain = nullptr;
    GatherEntries(&chain);
    while (chain) {
        // Insert relinks the entry, so its successor is taken first.
        Entry* next = chain->next;
        Insert(chain);
        chain = next;
    }
    Insert(new Entry{object, nullptr});
    return true;
}

void QuadTreeNode::Relayout() {
    Vector<float> h = bounds.halfSize * 0.5f;
    for (int index = 0; index < 4; ++index) {
        QuadTreeNode* child = children[index];
        if (!child)
            continue;
        child->bounds.Set(bounds.centre + Vector<float>(SignX(index) * h.x, SignY(index) * h.y), h);
        child->Relayout();
    }
}

QuadTreeNode::Entry* QuadTreeNode::GatherEntries(Entry** chain) {
    Entry* tail = *chain;
    while (tail && tail->next)
        tail = tail->next;
    GatherInto(*chain, tail);
    return tail;
}

void QuadTreeNode::GatherInto(Entry*& head, Entry*& tail) {
    if (entries) {
        if (tail)
            tail->next = entries;
        else
            head = entries;
        tail = entries;
        while (tail->next)
            tail = tail->next;
        entries = nullptr;
        boxes.clear();
    }
    for (int i = 3; i >= 0; --i) {
        if (children[i])
            children[i]->GatherInto(head, tail);
    }
}

namespace {

// Boxes apart by more than touching hold nothing that overlaps.
inline bool BoxesApart(const Vector<float>& minA, const Vector<float>& maxA, const Vector<float>& minB,
                       const Vector<float>& maxB) {
    return minA.x > maxB.x || maxA.x < minB.x || minA.y > maxB.y || maxA.y < minB.y;
}

} // namespace

// The query visitors hold what is fixed for a whole query (its box), so each node costs a few comparisons before
// any exact test; Traverse runs them without an indirect call per node.
struct QuadTreeNode::CollisionVisit {
    ObjectCollisionQuery* query;
    Vector<float> min, max;

    explicit CollisionVisit(ObjectCollisionQuery* collisionQuery) : query(collisionQuery) {
        if (!GetBoundingRect(*query->area, min, max)) {
            min = Vector<float>(-FLT_MAX, -FLT_MAX);
            max = Vector<float>(FLT_MAX, FLT_MAX);
        }
    }

    bool operator()(QuadTreeNode* node) const {
        if (BoxesApart(node->bounds.min, node->bounds.max, min, max) || !node->bounds.Intersects(*query->area))
            return true;
        Entries(node, node->boxes);
        return false;
    }

    void Entries(const QuadTreeNode* node, const std::vector<BoxedEntry>& list) const {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (BoxesApart(it->min, it->max, min, max))
                continue;
            SceneObjectArea* object = it->entry->object;
            const BoundingArea* area = node->AreaOf(object);
            if (area && query->area->Intersects(*area))
                query->results.push_back(object->GetCollisionObject());
        }
    }
};

struct QuadTreeNode::RayTraceVisit {
    ObjectRayTraceQuery* query;
    Vector<float> min, max;

    explicit RayTraceVisit(ObjectRayTraceQuery* traceQuery) : query(traceQuery) {
        // The box of the line's reach: a ray's far end lies beyond every cell but stays finite for a unit direction.
        const Ray2* ray = query->ray;
        Vector<float> end = ray->origin + ray->direction * ray->GetReach();
        min = Vector<float>(std::fmin(ray->origin.x, end.x), std::fmin(ray->origin.y, end.y));
        max = Vector<float>(std::fmax(ray->origin.x, end.x), std::fmax(ray->origin.y, end.y));
    }

    bool operator()(QuadTreeNode* node) const {
        // A segment prunes by itself: a cell it misses holds nothing it can meet.
        if (BoxesApart(node->bounds.min, node->bounds.max, min, max) || !query->ray->Intersect(node->bounds, nullptr))
            return true;
        Entries(node, node->boxes);
        return false;
    }

    void Entries(const QuadTreeNode* node, const std::vector<BoxedEntry>& list) const {
        const Ray2* ray = query->ray;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (BoxesApart(it->min, it->max, min, max))
                continue;
            SceneObjectArea* object = it->entry->object;
            const BoundingArea* area = node->AreaOf(object);
            if (!area)
                continue;
            if (!query->wantRecords) {
                if (ray->Intersect(*area, nullptr))
                    query->hits.push_back(object->GetCollisionObject());
                continue;
            }
            // The list is made in place and dropped on a miss; a miss appends no record, so it allocates nothing.
            query->records.emplace_back();
            query->records.back().mode = query->recordMode;
            if (ray->Intersect(*area, &query->records.back()))
                query->hits.push_back(object->GetCollisionObject());
            else
                query->records.pop_back();
        }
    }
};

template <class Visit>
bool QuadTreeNode::Walk(QuadTreeNode* node, const Visit& visit) {
    bool result = WalkTree(node, visit);
    // Outside every cell, so no pruning by the bounds applies to them.
    visit.Entries(node, node->outlierBoxes);
    return result;
}

template <class Visit>
bool QuadTreeNode::WalkTree(QuadTreeNode* node, const Visit& visit) {
    if (visit(node))
        return true;
    bool result = false;
    for (int i = 3; i >= 0; --i) {
        if (node->children[i] && WalkTree(node->children[i], visit))
            result = true;
    }
    return result;
}

bool QuadTreeNode::Traverse(QuadTreeNode* node, Callback callback, void* data) {
    if (!node)
        return true;
    if (callback == CollisionCallback)
        return Walk(node, CollisionVisit(static_cast<ObjectCollisionQuery*>(data)));
    if (callback == RayTraceCallback)
        return Walk(node, RayTraceVisit(static_cast<ObjectRayTraceQuery*>(data)));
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
    return CollisionVisit(static_cast<ObjectCollisionQuery*>(query))(node);
}

bool QuadTreeNode::RayTraceCallback(QuadTreeNode* node, void* query) {
    return RayTraceVisit(static_cast<ObjectRayTraceQuery*>(query))(node);
}

void QuadTreeNode::DebugDraw(Vorn::Surface* surface, bool recursive) const {
    bool occupied = false;
    for (Entry* entry = entries; entry && !occupied; entry = entry->next)
        occupied = entry->object != nullptr;
    // Red for occupied cells, green for empty ones, darker with depth; deep levels wrap as the bits fall.
    int shade = 255 - 50 * static_cast<int>(depth);
    int colour = shade * (occupied ? 65536 : 256);
    bounds.DebugDraw(static_cast<unsigned>(colour) & 0xFFFFFFu, surface);
    if (!recursive)
        return;
    for (int i = 3; i >= 0; --i) {
        if (children[i])
            children[i]->DebugDraw(surface, true);
    }
}

} // namespace Scene
