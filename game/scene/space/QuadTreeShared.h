#pragma once
// What a quad tree's root keeps for the whole tree (internal to the tree's sources): the pool its nodes live in,
// the counters, and the flat copy the queries read.

#include "game/scene/space/QuadTreeNode.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace KrellixAI::Scene {

// The quadrant of a node (by its centre and half size) that holds the box, or -1 for none; sets the quadrant's
// centre and half size. A box touching the quadrant's edge is held; with two candidates the lower index wins.
// Placing an entry and working out its node from the log both go through here, so they agree to the last bit.
inline int QuadrantOf(const Vector<float>& min, const Vector<float>& max, const Vector<float>& centre,
                      const Vector<float>& halfSize, Vector<float>& childCentre, Vector<float>& childHalfSize) {
    // The quadrants' edges computed as each quadrant's centre -+ its half size, as the layout sets them.
    const Vector<float> h = halfSize * 0.5f;
    const float lowX = centre.x - h.x, highX = centre.x + h.x, lowY = centre.y - h.y, highY = centre.y + h.y;
    const bool inLowX = min.x >= lowX - h.x && max.x <= lowX + h.x;
    const bool inHighX = min.x >= highX - h.x && max.x <= highX + h.x;
    const bool inLowY = min.y >= lowY - h.y && max.y <= lowY + h.y;
    const bool inHighY = min.y >= highY - h.y && max.y <= highY + h.y;
    int q;
    if (inLowX && inLowY)
        q = 0;
    else if (inHighX && inLowY)
        q = 1;
    else if (inLowX && inHighY)
        q = 2;
    else if (inHighX && inHighY)
        q = 3;
    else
        return -1;
    childCentre = Vector<float>(q & 1 ? highX : lowX, q & 2 ? highY : lowY);
    childHalfSize = h;
    return q;
}

// Nodes in blocks of fixed size; a freed node's slot is reused, and once every node is freed the blocks are
// filled again from the start, so a tree re-laid from scratch lies in memory in the order it was built.
class QuadTreeNodePool {
public:
    template <class... Args>
    QuadTreeNode* Make(Args&&... args) {
        void* slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (used == kBlock * blocks.size())
                blocks.push_back(std::unique_ptr<Slot[]>(new Slot[kBlock]));   // raw: every slot is constructed in
            slot = &blocks[used / kBlock][used % kBlock];
            ++used;
        }
        QuadTreeNode* node = new (slot) QuadTreeNode(std::forward<Args>(args)...);
        ++live;
        return node;
    }
    // Destroys the node (and so its subtree) and keeps its slot.
    void Free(QuadTreeNode* node) {
        node->~QuadTreeNode();
        freeSlots.push_back(node);
        if (--live == 0) {
            freeSlots.clear();
            used = 0;
        }
    }
    std::size_t Live() const { return live; }

private:
    static constexpr std::size_t kBlock = 64;
    struct alignas(QuadTreeNode) Slot {
        std::byte bytes[sizeof(QuadTreeNode)];
    };
    std::vector<std::unique_ptr<Slot[]>> blocks;
    std::vector<void*> freeSlots;
    std::size_t used = 0;
    std::size_t live = 0;
};

// The tree as two arrays, made after the last change by the first query from the root.
struct QuadTreeFlat {
    // A stored entry: its box, then the entry (whose object and area are read only when the box is met).
    struct Item {
        Vector<float> min, max;
        QuadTreeNode::Entry* entry;
    };
    // An occupied node: the box of everything in its subtree, its own items, and where the cells after its
    // subtree begin.
    struct Cell {
        Vector<float> min, max;
        uint32_t first, last;
        uint32_t skip;
    };
    std::vector<Item> items;      // the tree's entries in traversal order, then the outliers
    std::vector<Cell> cells;      // occupied nodes in traversal order
    std::size_t treeItems = 0;    // items before the outliers
    // For a small tree, which queries scan whole: the tree items' boxes in groups of four (the last one padded),
    // each group the four min x, then the four min y, max x and max y.
    static constexpr std::size_t kGroupFloats = 16;
    std::vector<float> boxes;
};

// A tree whose layout is deferred: its entries in the order they came, each with the growth it came after, and
// the root's bounds after each growth. Where an entry sits and where the walk meets it follow from these alone.
struct QuadTreeLog {
    struct Item {
        QuadTreeNode::Entry* entry;
        uint32_t growth;   // index into layouts of the bounds it was placed by first
        uint32_t index;    // its place in the order of coming
        uint32_t key;      // its node under the latest bounds, in walk order (QuadTreeLog::Key)
    };
    struct Layout {
        Vector<float> centre, halfSize;
    };
    std::vector<Item> items;       // sorted into walk order by each query that finds them changed
    std::vector<Layout> layouts;   // [0]: the bounds at the start; [k]: after the k-th growth
    bool active = true;            // false once the tree is laid out

    // The node an entry with this box goes to under these bounds, as the path from the root down: one base-5
    // digit per level, 0 for "ends here" and 4 - q for quadrant q, so that the keys order nodes as the walk
    // meets them (a node before its children, children 3 down to 0).
    static uint32_t Key(const Vector<float>& min, const Vector<float>& max, Vector<float> centre, Vector<float> halfSize);
    // Puts items in walk order: by node, and within a node by the order its list would have after every
    // growth re-laid it (the newest at the head; a refill pushes the entries in the walk order before it).
    void Sort(const Vector<float>& centre, const Vector<float>& halfSize);
};

struct QuadTreeNode::Shared {
    QuadTreeNodePool pool;
    QuadTreeLog log;
    QuadTreeFlat flat;
    bool flatValid = false;
    std::size_t stored = 0;       // entries in the nodes' lists
    uint64_t reinsertions = 0;
};

} // namespace KrellixAI::Scene
