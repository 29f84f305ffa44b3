#pragma once
// The traversal pool of the GUI library: one block of node-pointer entries shared by every tree walk, handed
// out in regions that nest like a stack (a control's drawing inside the screen's drawing, a compositing control's
// drawing inside that, ...). A NodeStack claims a region for the life of one walk and gives it back on every way
// out, so the hot walks (drawing, updating, hit testing) allocate nothing and never recurse.
//
// A walk that needs more than a region's 2,047 pending nodes, or one that starts while every region is taken,
// moves to a heap block of its own instead of writing past the pool.
//
// Not thread-safe: the cursor is one global, so no two threads may walk GUI trees at the same time.

#include <cstddef>
#include <vector>

namespace Mivo {

constexpr int kNodePoolEntries = 16384;
constexpr int kNodeRegionEntries = 2048;

// The cursor: the first entry of the next free region. At the block's start whenever no walk is active.
extern void** s_NodePoolPtr;

// Allocates the block once (the library's static initialiser calls it; calling again does nothing).
void InitNodePool();
// The number of regions currently claimed (tests).
int NodePoolRegionsInUse();

// The explicit stack of one walk. The region's first entry is never used: the stack is empty when its top is
// the region's first entry.
class NodeStackBase {
public:
    NodeStackBase();
    ~NodeStackBase();
    NodeStackBase(const NodeStackBase&) = delete;
    NodeStackBase& operator=(const NodeStackBase&) = delete;

    bool Empty() const { return overflow.empty() ? top == base : false; }
    void PushPointer(void* node) {
        if (overflow.empty() && top + 1 < limit)
            *++top = node;
        else
            Spill(node);
    }
    void* TopPointer() const { return overflow.empty() ? *top : overflow.back(); }
    void PopPointer() {
        if (overflow.empty())
            --top;
        else
            overflow.pop_back();
    }

private:
    void Spill(void* node);

    void** base;
    void** top;
    void** limit;
    bool claimed;
    void* fallback[1];
    std::vector<void*> overflow;
};

template <class N>
class NodeStack : public NodeStackBase {
public:
    void Push(N* node) { PushPointer(node); }
    N* Top() const { return static_cast<N*>(TopPointer()); }
    void Pop() { PopPointer(); }
};

// The walk order of every tree walk: visit a node before its descendants; among siblings, the last child and its
// subtree first. qualifies(node) decides whether a node is pushed at all (the start node too); visit(node)
// returns whether its children are to be pushed.
template <class N, class Qualifies, class Visit>
void WalkNodes(N* start, Qualifies qualifies, Visit visit) {
    if (!start || !qualifies(start))
        return;
    NodeStack<N> stack;
    stack.Push(start);
    while (!stack.Empty()) {
        N* node = stack.Top();
        bool descend = visit(node);
        stack.Pop();
        if (descend)
            for (N* child : node->children)
                if (qualifies(child))
                    stack.Push(child);
    }
}

} // namespace Mivo
