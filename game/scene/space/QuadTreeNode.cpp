#include "game/scene/space/QuadTreeNode.h"

#include "game/scene/space/QuadTreeShared.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace KrellixAI::Scene {

namespace {

bool BoxInside(const Vector<float>& min, const Vector<float>& max, const Vector<float>& lo, const Vector<float>& hi) {
    return min.x >= lo.x && max.x <= hi.x && min.y >= lo.y && max.y <= hi.y;
}

// The quadrant offset signs of child index 0 to 3: x from bit 0, y from bit 1.
inline float SignX(int index) { return (index & 1) ? 1.0f : -1.0f; }
inline float SignY(int index) { return (index & 2) ? 1.0f : -1.0f; }

void FreeList(QuadTreeNode::Entry* list) {
    while (list) {
        QuadTreeNode::Entry* next = list->next;
        delete list;
        list = next;
    }
}

QuadTreeNode::Entry* LastOf(QuadTreeNode::Entry* list) {
    while (list && list->next)
        list = list->next;
    return list;
}

} // namespace

QuadTreeNode::QuadTreeNode(uint8_t treeFlags, float treeReach)
    : parent(nullptr), children{}, entries(nullptr), depth(0), flags(treeFlags), reach(treeReach),
      shared(nullptr), owned(std::make_unique<Shared>()) {
    shared = owned.get();
    bounds.Clear();
    shared->log.layouts.push_back(QuadTreeLog::Layout{bounds.centre, bounds.halfSize});
}

QuadTreeNode::QuadTreeNode(QuadTreeNode* parentNode, const Vector<float>& centre, const Vector<float>& halfSize)
    : parent(parentNode), children{}, entries(nullptr), bounds(centre, halfSize), depth(parentNode->depth + 1),
      flags(parentNode->flags), reach(parentNode->reach), shared(parentNode->shared) {}

QuadTreeNode::~QuadTreeNode() {
    FreeChildren();
    FreeList(entries);
    FreeList(outliers);
    if (owned) {
        for (const QuadTreeLog::Item& item : owned->log.items)
            delete item.entry;
    }
}

void QuadTreeNode::FreeChildren() {
    for (int i = 3; i >= 0; --i) {
        if (children[i]) {
            shared->pool.Free(children[i]);
            children[i] = nullptr;
        }
    }
}

std::size_t QuadTreeNode::GetNodeCount() const {
    return shared->pool.Live() + 1;
}

uint64_t QuadTreeNode::GetReinsertions() const {
    return shared->reinsertions;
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

void QuadTreeNode::PushEntry(Entry* entry) {
    entry->next = entries;
    entries = entry;
    ++shared->stored;
    shared->flatValid = false;
}

bool QuadTreeNode::SetBox(const BoundingArea* area, Entry* entry) {
    if (area && GetBoundingRect(*area, entry->min, entry->max))
        return true;
    // Nothing to place it by: kept where it is inserted, and never rejected by its box.
    entry->min = Vector<float>(-FLT_MAX, -FLT_MAX);
    entry->max = Vector<float>(FLT_MAX, FLT_MAX);
    return false;
}

void QuadTreeNode::Insert(Entry* entry) {
    const bool boxed = SetBox(AreaOf(entry->object), entry);
    // The log counts its entries in 32 bits.
    if (Logging() && shared->log.items.size() >= UINT32_MAX)
        LayOut();
    if (Logging())
        Log(entry);
    else if (boxed)
        Place(entry);
    else
        PushEntry(entry);
}

void QuadTreeNode::Place(Entry* entry) {
    Descend(entry->min, entry->max)->PushEntry(entry);
}

QuadTreeNode* QuadTreeNode::Descend(const Vector<float>& min, const Vector<float>& max) {
    QuadTreeNode* node = this;
    while (node->depth < kMaxDepth) {
        Vector<float> centre, halfSize;
        const int q = QuadrantOf(min, max, node->bounds.centre, node->bounds.halfSize, centre, halfSize);
        if (q < 0)
            break;
        if (!node->children[q])
            node->children[q] = shared->pool.Make(node, centre, halfSize);
        node = node->children[q];
    }
    return node;
}

bool QuadTreeNode::InsertRoot(SceneObjectArea* object) {
    if (depth != 0)
        return false;
    const BoundingArea* area = AreaOf(object);
    Vector<float> min, max;
    bool boxed = area && GetBoundingRect(*area, min, max);
    if (boxed && !WithinReach(min, max)) {
        outliers = new Entry{object, outliers, min, max};
        shared->flatValid = false;
        return true;
    }
    if (boxed && BoxInside(min, max, bounds.min, bounds.max))
        return false;
    if (shared->stored < kExactGrowth || bounds.IsEmpty()) {
        GrowExactly(area);
    } else if (boxed) {
        LayOut();
        GrowByDoubling(min, max);
    }
    Insert(new Entry{object, nullptr});
    return true;
}

void QuadTreeNode::Refill(Entry* chain) {
    while (chain) {
        // Placing relinks the entry, so its successor is taken first.
        Entry* next = chain->next;
        ++shared->reinsertions;
        Place(chain);
        chain = next;
    }
}

void QuadTreeNode::GrowExactly(const BoundingArea* area) {
    if (area)
        bounds.Include(*area);
    // Working out the order looks back through the growths, so a log with many (objects without areas keep the
    // bounds empty and each grows them again) is laid out and refilled from then on.
    if (Logging() && shared->log.layouts.size() > 2 * kExactGrowth)
        LayOut();
    if (Logging()) {
        // The refill is worked out when the tree is read.
        shared->log.layouts.push_back(QuadTreeLog::Layout{bounds.centre, bounds.halfSize});
        shared->flatValid = false;
        return;
    }
    Entry* chain = nullptr;
    GatherEntries(&chain);
    // The new layout is a function of the bounds alone; the nodes of the old one are freed, and those still
    // needed are made again as the entries go back in chain order.
    FreeChildren();
    Refill(chain);
}

void QuadTreeNode::GrowByDoubling(const Vector<float>& min, const Vector<float>& max) {
    while (!BoxInside(min, max, bounds.min, bounds.max)) {
        const Vector<float> c = bounds.centre, h = bounds.halfSize;
        // Towards the side the box sticks out of; along an axis it does not, towards its centre.
        float sx = max.x > bounds.max.x ? 1.0f : min.x < bounds.min.x ? -1.0f : (min.x + max.x >= 2.0f * c.x ? 1.0f : -1.0f);
        float sy = max.y > bounds.max.y ? 1.0f : min.y < bounds.min.y ? -1.0f : (min.y + max.y >= 2.0f * c.y ? 1.0f : -1.0f);
        // The old root keeps its subtree only where the new layout puts it exactly there again.
        const Vector<float> grown(c.x + sx * h.x, c.y + sy * h.y);
        const Vector<float> doubled = h * 2.0f;
        const bool exact = h.x > 0.0f && h.y > 0.0f && std::isfinite(doubled.x) && std::isfinite(doubled.y) &&
                           grown.x - sx * (doubled.x * 0.5f) == c.x && grown.y - sy * (doubled.y * 0.5f) == c.y;
        if (!exact) {
            RelayOnGrid(min, max);
            return;
        }
        Adopt(sx, sy, grown, doubled);
    }
}

void QuadTreeNode::RelayOnGrid(const Vector<float>& min, const Vector<float>& max) {
    const Vector<float> lo(std::fmin(min.x, bounds.min.x), std::fmin(min.y, bounds.min.y));
    const Vector<float> hi(std::fmax(max.x, bounds.max.x), std::fmax(max.y, bounds.max.y));
    // A square of a power-of-two half size whose centre lies on the grid of its deepest cells: every later
    // doubling is then exact.
    float half = std::fmax(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    float size = std::exp2(std::ceil(std::log2(std::fmax(half, FLT_MIN))));
    Vector<float> centre;
    for (int tries = 0; tries < 4; ++tries, size *= 2.0f) {
        const float grid = std::ldexp(size, -int(kMaxDepth));
        centre = Vector<float>(std::nearbyint((lo.x + hi.x) * 0.5f / grid) * grid,
                               std::nearbyint((lo.y + hi.y) * 0.5f / grid) * grid);
        if (centre.x - size <= lo.x && centre.x + size >= hi.x && centre.y - size <= lo.y && centre.y + size >= hi.y)
            break;
    }
    bounds.Set(centre, Vector<float>(size, size));
    Entry* chain = nullptr;
    GatherEntries(&chain);
    FreeChildren();
    Refill(chain);
}

void QuadTreeNode::Adopt(float sx, float sy, const Vector<float>& centre, const Vector<float>& halfSize) {
    QuadTreeNode* old = shared->pool.Make(this, bounds.centre, bounds.halfSize);
    for (int i = 0; i < 4; ++i) {
        old->children[i] = children[i];
        if (children[i])
            children[i]->parent = old;
        children[i] = nullptr;
    }
    // The old root's own entries go with it, but for any its bounds do not hold (no area, or a box the bounds
    // rounded off), which the new root places again.
    Entry* stay = nullptr;
    Entry** keep = &old->entries;
    for (Entry* entry = entries; entry;) {
        Entry* next = entry->next;
        if (BoxInside(entry->min, entry->max, bounds.min, bounds.max)) {
            *keep = entry;
            keep = &entry->next;
        } else {
            entry->next = stay;
            stay = entry;
        }
        entry = next;
    }
    *keep = nullptr;
    entries = nullptr;
    for (QuadTreeNode* child : old->children) {
        if (child)
            child->Deepen();
    }
    bounds.Set(centre, halfSize);
    children[(sy > 0.0f ? 0 : 2) + (sx > 0.0f ? 0 : 1)] = old;
    shared->flatValid = false;
    // Reversed once into stay, so pushing them back in turn restores their order.
    while (stay) {
        Entry* next = stay->next;
        --shared->stored;
        ++shared->reinsertions;
        if (stay->min.x == -FLT_MAX)
            PushEntry(stay);
        else
            Place(stay);
        stay = next;
    }
}

void QuadTreeNode::Deepen() {
    ++depth;
    if (depth < kMaxDepth) {
        for (QuadTreeNode* child : children) {
            if (child)
                child->Deepen();
        }
        return;
    }
    // Now at the deepest level: the children's entries join this list after its own, in traversal order, and
    // the children go.
    Entry* tail = LastOf(entries);
    for (int i = 3; i >= 0; --i) {
        if (!children[i])
            continue;
        Entry* gathered = nullptr;
        children[i]->GatherEntries(&gathered);
        for (Entry* entry = gathered; entry; entry = entry->next)
            ++shared->stored;
        if (tail)
            tail->next = gathered;
        else
            entries = gathered;
        tail = LastOf(entries);
    }
    FreeChildren();
}

void QuadTreeNode::Relayout() {
    LayOut();
    Vector<float> h = bounds.halfSize * 0.5f;
    for (int index = 0; index < 4; ++index) {
        QuadTreeNode* child = children[index];
        if (!child)
            continue;
        child->bounds.Set(bounds.centre + Vector<float>(SignX(index) * h.x, SignY(index) * h.y), h);
        child->Relayout();
    }
    shared->flatValid = false;
}

QuadTreeNode::Entry* QuadTreeNode::GatherEntries(Entry** chain) {
    LayOut();
    Entry* tail = LastOf(*chain);
    GatherInto(*chain, tail);
    shared->flatValid = false;
    return tail;
}

void QuadTreeNode::GatherInto(Entry*& head, Entry*& tail) {
    if (entries) {
        if (tail)
            tail->next = entries;
        else
            head = entries;
        tail = entries;
        --shared->stored;
        while (tail->next) {
            tail = tail->next;
            --shared->stored;
        }
        entries = nullptr;
    }
    for (int i = 3; i >= 0; --i) {
        if (children[i])
            children[i]->GatherInto(head, tail);
    }
}

void QuadTreeNode::DebugDraw(Vorn::Surface* surface, bool recursive) const {
    // The layout is a cache of the log: making it leaves what the tree answers unchanged.
    const_cast<QuadTreeNode*>(this)->LayOut();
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

} // namespace KrellixAI::Scene
