#include "gui/NodePool.h"

namespace Mivo {

namespace {

void** s_nodePoolBlock = nullptr;

// The library's static initialiser: the pool exists from program start to exit.
struct NodePoolInit {
    NodePoolInit() { InitNodePool(); }
} s_nodePoolInit;

} // namespace

void** s_NodePoolPtr = nullptr;

void InitNodePool() {
    if (s_nodePoolBlock)
        return;
    s_nodePoolBlock = new void*[kNodePoolEntries]();
    s_NodePoolPtr = s_nodePoolBlock;
}

int NodePoolRegionsInUse() {
    return s_nodePoolBlock ? int((s_NodePoolPtr - s_nodePoolBlock) / kNodeRegionEntries) : 0;
}

NodeStackBase::NodeStackBase() {
    InitNodePool();
    if (s_NodePoolPtr + kNodeRegionEntries <= s_nodePoolBlock + kNodePoolEntries) {
        base = s_NodePoolPtr;
        limit = base + kNodeRegionEntries;
        s_NodePoolPtr += kNodeRegionEntries;
        claimed = true;
    } else {
        // Every region is taken: this walk keeps its stack on the heap from the first push.
        base = fallback;
        limit = fallback + 1;
        claimed = false;
    }
    top = base;
}

NodeStackBase::~NodeStackBase() {
    if (claimed)
        s_NodePoolPtr -= kNodeRegionEntries;
}

void NodeStackBase::Spill(void* node) {
    if (overflow.empty()) {
        // Move the region's pending nodes over, keeping their order; the region stays claimed until the end.
        overflow.reserve(std::size_t(kNodeRegionEntries) * 2);
        for (void** p = base + 1; p <= top; ++p)
            overflow.push_back(*p);
        top = base;
    }
    overflow.push_back(node);
}

} // namespace Mivo
