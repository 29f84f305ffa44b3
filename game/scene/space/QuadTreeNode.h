#pragma once
// Scene::QuadTreeNode: the scene's spatial index, a region quadtree of scene objects keyed by the bounding
// rectangle of one of their areas.
//
// Each node covers a rectangle; its four children (0 lower x and lower y, 1 upper x, 2 upper y, 3 both) split it
// into quadrants and are created when an object first goes into them. An object lives in the deepest node whose
// rectangle holds its box while none of that node's quadrants does, at most 10 levels below the root. The root
// starts empty; every object added outside it grows it to include the object, re-lays the whole tree and
// re-inserts every entry. Objects are never removed; the tree does not own them.
//
// The root grows only within its reach: an object whose box is not finite or reaches beyond +-reach on either
// axis is kept in the root's list of outliers instead, which every query tests one by one after the tree. So a
// single far-off object cannot stretch the bounds (and sink every other object into a few deep cells), and a
// damaged one cannot make them NaN.
//
// Adding an object: InsertRoot(object); when that returns false, Insert(new Entry{object, null}) on the root.
// A query: fill the query record (Queries.h), clear its outputs, Traverse(root, CollisionCallback or
// RayTraceCallback, &query). A segment's cells are pruned by the segment itself, not by its unbounded line.
// Main thread only; no locks.

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Ray2.h"
#include "game/scene/space/Queries.h"
#include "game/scene/space/SceneObject.h"

#include <cstdint>
#include <vector>

namespace Vorn {
class Surface;
}

namespace Scene {

using SceneObjectArea = SceneObject<BoundingArea>;
using ObjectCollisionQuery = CollisionQuery<CollisionObject<BoundingArea>, BoundingArea>;
using ObjectRayTraceQuery = RayTraceQuery<CollisionObject<BoundingArea>, BoundingArea, Ray2>;

class QuadTreeNode {
public:
    struct Entry {
        SceneObjectArea* object;   // not owned
        Entry* next;
    };
    using Callback = bool (*)(QuadTreeNode* node, void* data);

    static constexpr uint32_t kMaxDepth = 10;
    static constexpr uint8_t kRenderAreas = 2;   // flag: index the render-side areas
    // Far beyond any world, while the bounds' centre and half size stay finite.
    static constexpr float kDefaultReach = 1.0e18f;

    // A root with empty bounds that grow at most to +-reach on each axis.
    explicit QuadTreeNode(uint8_t treeFlags, float treeReach = kDefaultReach);
    QuadTreeNode(QuadTreeNode* parentNode, const Vector<float>& centre, const Vector<float>& halfSize);
    ~QuadTreeNode();   // deletes the subtree and the entries, never the objects

    QuadTreeNode(const QuadTreeNode&) = delete;
    QuadTreeNode& operator=(const QuadTreeNode&) = delete;

    // On the root only: when the object's box lies outside the bounds, grows them, re-lays and refills the tree,
    // stores the object and returns true; an object beyond the reach (or not finite) goes to the outliers, also
    // true. False when the caller must Insert it (or when called below the root).
    bool InsertRoot(SceneObjectArea* object);
    void Insert(Entry* entry);                 // stores a prepared entry here or below
    void Relayout();                           // every descendant's bounds from this node's bounds
    // Detaches every entry of the subtree and appends them to *chain; returns the chain's last entry.
    Entry* GatherEntries(Entry** chain);

    // Depth-first, a node before its children, children 3 down to 0; a callback returning true prunes the node's
    // subtree. Returns whether some callback returned true. The two queries then test the root's outliers.
    static bool Traverse(QuadTreeNode* node, Callback callback, void* data);
    static bool CollisionCallback(QuadTreeNode* node, void* query);   // data: ObjectCollisionQuery
    static bool RayTraceCallback(QuadTreeNode* node, void* query);    // data: ObjectRayTraceQuery

    void DebugDraw(Vorn::Surface* surface, bool recursive) const;

    // The area the tree indexes the object by (per flags), or null.
    const BoundingArea* AreaOf(SceneObjectArea* object) const;

    // The objects kept out of the bounds, newest first (the root's only).
    const Entry* GetOutliers() const { return outliers; }

    QuadTreeNode* parent;
    QuadTreeNode* children[4];
    Entry* entries;
    AARect bounds;
    uint32_t depth;
    uint8_t flags;
    float reach;   // the root's limit; copied into children, where nothing reads it

private:
    // An entry with its object's box when it was inserted. The queries walk these, newest first (the list's
    // order), and reject most entries by the box alone: one contiguous array instead of a pointer chase and a
    // virtual call per entry. Stored objects are expected to keep their place until a rebuild re-inserts them.
    struct BoxedEntry {
        Vector<float> min;
        Vector<float> max;
        Entry* entry;
    };

    struct CollisionVisit;
    struct RayTraceVisit;
    template <class Visit>
    static bool Walk(QuadTreeNode* node, const Visit& visit);
    template <class Visit>
    static bool WalkTree(QuadTreeNode* node, const Visit& visit);

    void PushEntry(Entry* entry, const Vector<float>& min, const Vector<float>& max);
    void GatherInto(Entry*& head, Entry*& tail);
    // Whether a box is finite and within the reach.
    bool WithinReach(const Vector<float>& min, const Vector<float>& max) const;

    std::vector<BoxedEntry> boxes;
    Entry* outliers = nullptr;
    std::vector<BoxedEntry> outlierBoxes;
};

} // namespace Scene
