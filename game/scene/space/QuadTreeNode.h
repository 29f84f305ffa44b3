#pragma once
// Scene::QuadTreeNode: the scene's spatial index, a region quadtree of scene objects keyed by the bounding
// rectangle of one of their areas.
//
// Each node covers a rectangle; its four children (0 lower x and lower y, 1 upper x, 2 upper y, 3 both) split it
// into quadrants and are created when an object first goes into them. An object lives in the deepest node whose
// rectangle holds its box while none of that node's quadrants does, at most 10 levels below the root. Objects
// are never removed; the tree does not own them. The root owns every node below it (a pool that a rebuild empties
// and refills, so nodes left empty are freed).
//
// The root starts empty. While the tree holds fewer than kExactGrowth objects, an object added outside the root
// grows it to the union with the object's box and the whole tree is re-laid and refilled, so a level's few
// obstacles sit exactly where that layout puts them. That re-laying is deferred: until something reads the nodes,
// the root only logs each entry and the bounds of each growth, and a query works out from the log where every
// entry would sit and in which order the walk would meet it, so a level that adds its obstacles one by one lays
// its tree out once, and a small one never makes nodes at all. Anything that reads or changes the nodes (LayOut,
// Traverse with another callback, GatherEntries, Relayout, DebugDraw, a growth by doubling) first lays the logged
// tree out exactly as the re-laying would have left it, and from then on the tree is kept laid out.
// Beyond kExactGrowth objects the root grows by doubling: the old root becomes
// one quadrant of the new one and keeps its subtree (one level deeper, the deepest level folded into its
// parents), so growing never re-inserts everything. The first doubling re-lays the tree once on a grid of powers
// of two, which keeps every later doubling exact.
//
// The root grows only within its reach: an object whose box is not finite or reaches beyond +-reach on either
// axis is kept in the root's list of outliers instead, which every query tests one by one after the tree. So a
// single far-off object cannot stretch the bounds (and sink every other object into a few deep cells), and a
// damaged one cannot make them NaN.
//
// Adding an object: InsertRoot(object); when that returns false, Insert(new Entry{object, null}) on the root.
// A query: fill the query record (Queries.h), clear its outputs, Traverse(root, CollisionCallback or
// RayTraceCallback, &query). From the root, the two queries read a flat copy of the tree made after the last
// change: every stored box in traversal order, and the occupied nodes with the box of all they hold, so a query
// walks two arrays and skips a whole subtree whose contents its shape cannot reach. Results come in traversal
// order (a node's list from its head, then its children 3 down to 0), then the outliers.
// Main thread only; no locks.

#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Ray2.h"
#include "game/scene/space/Queries.h"
#include "game/scene/space/SceneObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorn {
class Surface;
}

namespace KrellixAI::Scene {

struct QuadTreeFlat;

using SceneObjectArea = SceneObject<BoundingArea>;
using ObjectCollisionQuery = CollisionQuery<CollisionObject<BoundingArea>, BoundingArea>;
using ObjectRayTraceQuery = RayTraceQuery<CollisionObject<BoundingArea>, BoundingArea, Ray2>;

class QuadTreeNode {
public:
    struct Entry {
        SceneObjectArea* object;   // not owned
        Entry* next;
        // The object's box when it was stored, set by the tree: re-laying the tree and the queries' first test
        // read it instead of asking the object again. Stored objects keep their place until re-inserted.
        Vector<float> min{};
        Vector<float> max{};
    };
    using Callback = bool (*)(QuadTreeNode* node, void* data);

    static constexpr uint32_t kMaxDepth = 10;
    static constexpr uint8_t kRenderAreas = 2;   // flag: index the render-side areas
    // Far beyond any world, while the bounds' centre and half size stay finite.
    static constexpr float kDefaultReach = 1.0e18f;
    // Below this many stored objects the root grows to the union of the boxes and re-lays the tree.
    static constexpr std::size_t kExactGrowth = 32;

    // A root with empty bounds that grow at most to +-reach on each axis.
    explicit QuadTreeNode(uint8_t treeFlags, float treeReach = kDefaultReach);
    // A child: made by the tree in its root's pool, never by hand.
    QuadTreeNode(QuadTreeNode* parentNode, const Vector<float>& centre, const Vector<float>& halfSize);
    ~QuadTreeNode();   // deletes the subtree and the entries, never the objects

    QuadTreeNode(const QuadTreeNode&) = delete;
    QuadTreeNode& operator=(const QuadTreeNode&) = delete;

    // On the root only: when the object's box lies outside the bounds, grows them, stores the object and returns
    // true; an object beyond the reach (or not finite) goes to the outliers, also true. False when the caller
    // must Insert it (or when called below the root).
    bool InsertRoot(SceneObjectArea* object);
    void Insert(Entry* entry);                 // stores a prepared entry here or below
    // On the root: makes the nodes and their lists of a tree whose layout was deferred (see above); from then on
    // the tree stays laid out. Anything else: nothing.
    void LayOut();
    void Relayout();                           // every descendant's bounds from this node's bounds
    // Detaches every entry of the subtree and appends them to *chain; returns the chain's last entry.
    Entry* GatherEntries(Entry** chain);

    // Depth-first, a node before its children, children 3 down to 0; a callback returning true prunes the node's
    // subtree. Returns whether some callback returned true. The two queries then test the root's outliers; run
    // from the root they read the flat copy and answer whether they skipped some subtree.
    static bool Traverse(QuadTreeNode* node, Callback callback, void* data);
    static bool CollisionCallback(QuadTreeNode* node, void* query);   // data: ObjectCollisionQuery
    static bool RayTraceCallback(QuadTreeNode* node, void* query);    // data: ObjectRayTraceQuery

    void DebugDraw(Vorn::Surface* surface, bool recursive) const;

    // The area the tree indexes the object by (per flags), or null.
    const BoundingArea* AreaOf(SceneObjectArea* object) const;

    // The objects kept out of the bounds, newest first (the root's only).
    const Entry* GetOutliers() const { return outliers; }
    // On the root: every stored entry in the order the two queries meet them (the tree's, then the outliers),
    // replacing *order; a tree whose layout is deferred stays so.
    void GetQueryOrder(std::vector<const Entry*>* order);
    // Counters of the whole tree: nodes alive (with the root; a tree not yet laid out has the root only), and how
    // often an entry already stored was placed again (by a growth that re-laid the nodes).
    std::size_t GetNodeCount() const;
    uint64_t GetReinsertions() const;

    QuadTreeNode* parent;
    QuadTreeNode* children[4];
    Entry* entries;
    AARect bounds;
    uint32_t depth;
    uint8_t flags;
    float reach;   // the root's limit; copied into children, where nothing reads it

private:
    struct Shared;   // the root's pool, counters, log and flat copy, reached from every node
    struct CollisionVisit;
    struct RayTraceVisit;

    // The two queries from the root, over the flat copy; true when some subtree was skipped.
    template <class Visit>
    static bool Query(QuadTreeNode* root, const Visit& visit);

    void Place(Entry* entry);                  // stores an entry whose box is set, here or below
    QuadTreeNode* Descend(const Vector<float>& min, const Vector<float>& max);   // the node for a box, made
    static bool SetBox(const BoundingArea* area, Entry* entry);   // the entry's box, or all space and false
    bool Logging() const;                      // the root defers its layout
    void Log(Entry* entry);                    // appends an entry whose box is set to the root's log
    void LayOutFromLog();
    // The flat copy the root's queries read, made again after a change.
    const QuadTreeFlat& Flat();
    void PushEntry(Entry* entry);
    void GatherInto(Entry*& head, Entry*& tail);
    void FreeChildren();
    // Growth of the root to hold the box: re-laid to the union, doubled, or re-laid on the grid.
    void Refill(Entry* chain);
    void GrowExactly(const BoundingArea* area);
    void GrowByDoubling(const Vector<float>& min, const Vector<float>& max);
    void RelayOnGrid(const Vector<float>& min, const Vector<float>& max);
    void Adopt(float sx, float sy, const Vector<float>& centre, const Vector<float>& halfSize);
    void Deepen();
    // Whether a box is finite and within the reach.
    bool WithinReach(const Vector<float>& min, const Vector<float>& max) const;

    Shared* shared;                       // the root's, in every node
    std::unique_ptr<Shared> owned;        // the root only
    Entry* outliers = nullptr;
};

} // namespace KrellixAI::Scene
