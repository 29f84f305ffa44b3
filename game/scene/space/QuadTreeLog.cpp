// The deferred layout of a quad tree's root: the log of entries and growths, where each entry sits and in which
// order the walk meets it, and the nodes made from the log when something reads them.
#include "game/scene/space/QuadTreeNode.h"
#include "game/scene/space/QuadTreeShared.h"

#include <algorithm>

namespace KrellixAI::Scene {

namespace {

constexpr uint32_t Power5(uint32_t exponent) {
    uint32_t power = 1;
    while (exponent--)
        power *= 5;
    return power;
}

} // namespace

uint32_t QuadTreeLog::Key(const Vector<float>& min, const Vector<float>& max, Vector<float> centre,
                          Vector<float> halfSize) {
    uint32_t key = 0;
    for (uint32_t depth = 0; depth < QuadTreeNode::kMaxDepth; ++depth) {
        const int q = QuadrantOf(min, max, centre, halfSize, centre, halfSize);
        if (q < 0)
            return key * Power5(QuadTreeNode::kMaxDepth - depth);
        key = key * 5 + uint32_t(4 - q);
    }
    return key;
}

void QuadTreeLog::Sort(const Vector<float>& centre, const Vector<float>& halfSize) {
    const uint32_t latest = uint32_t(layouts.size() - 1);
    for (Item& item : items)
        item.key = Key(item.entry->min, item.entry->max, centre, halfSize);
    auto keyAt = [this, latest](const Item& item, uint32_t growth) {
        if (growth == latest)
            return item.key;
        const Layout& layout = layouts[growth];
        return Key(item.entry->min, item.entry->max, layout.centre, layout.halfSize);
    };
    // Whether a comes before b in the walk of the tree as it stood just before the growth after the latest one,
    // looking back through the growths while the two shared a node: after growth k a node's list holds the
    // entries that came since, newest first, then those the refill pushed, in the reverse of the walk before k.
    auto before = [&keyAt, latest](const Item& a, const Item& b) {
        if (a.index == b.index)
            return false;
        bool reversed = false;
        for (uint32_t growth = latest;; --growth) {
            const uint32_t keyA = keyAt(a, growth), keyB = keyAt(b, growth);
            if (keyA != keyB)
                return (keyA < keyB) != reversed;
            const bool aCameSince = a.growth == growth, bCameSince = b.growth == growth;
            if (aCameSince && bCameSince)
                return (a.index > b.index) != reversed;
            if (aCameSince || bCameSince)
                return aCameSince != reversed;
            reversed = !reversed;
        }
    };
    std::sort(items.begin(), items.end(), before);
}

bool QuadTreeNode::Logging() const {
    return owned && shared->log.active;
}

void QuadTreeNode::Log(Entry* entry) {
    QuadTreeLog& log = shared->log;
    if (log.items.empty())
        log.items.reserve(kExactGrowth);
    log.items.push_back(
        QuadTreeLog::Item{entry, uint32_t(log.layouts.size() - 1), uint32_t(log.items.size()), 0});
    ++shared->stored;
    shared->flatValid = false;
}

void QuadTreeNode::LayOut() {
    if (Logging())
        LayOutFromLog();
}

void QuadTreeNode::LayOutFromLog() {
    QuadTreeLog& log = shared->log;
    log.Sort(bounds.centre, bounds.halfSize);
    // Entries of one node are neighbours in walk order, so each list is linked in that order and hung on its
    // node once.
    const std::size_t count = log.items.size();
    for (std::size_t first = 0; first < count;) {
        std::size_t last = first + 1;
        while (last < count && log.items[last].key == log.items[first].key)
            ++last;
        for (std::size_t i = first; i + 1 < last; ++i)
            log.items[i].entry->next = log.items[i + 1].entry;
        log.items[last - 1].entry->next = nullptr;
        Entry* head = log.items[first].entry;
        Descend(head->min, head->max)->entries = head;
        first = last;
    }
    std::vector<QuadTreeLog::Item>().swap(log.items);
    std::vector<QuadTreeLog::Layout>().swap(log.layouts);
    log.active = false;
    shared->flatValid = false;
}

} // namespace KrellixAI::Scene
