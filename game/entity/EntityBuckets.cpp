#include "game/entity/EntityBuckets.h"

#include "game/entity/SegmentTable.h"
#include "game/entity/Entity.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {
constexpr int kCells = SegmentTable::kCells;
int CellIndex(float x, float y) {
    return SegmentTable::CellOf(y) * kCells + SegmentTable::CellOf(x);
}
} // namespace

void EntityBuckets::Add(const Entity* entity) {
    items.push_back(Item{entity->x, entity->y});
}

void EntityBuckets::Seal() {
    // A stable counting sort over the cells in use only: a crowd fills a few hundred of the 4,096, so neither the
    // clearing of the last build's bounds nor the placing of the groups sweeps the whole grid. cellEnd counts a
    // cell's entities first, then serves as its write position and ends as its end.
    if (cellBegin.empty()) {
        cellBegin.assign(std::size_t(kCells * kCells), 0);
        cellEnd.assign(std::size_t(kCells * kCells), 0);
    }
    for (uint16_t cell : usedCells)
        cellBegin[cell] = cellEnd[cell] = 0;
    usedCells.clear();
    itemCells.resize(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const int cell = CellIndex(items[index].x, items[index].y);
        itemCells[index] = uint16_t(cell);
        if (cellEnd[std::size_t(cell)]++ == 0)
            usedCells.push_back(uint16_t(cell));
    }
    uint32_t next = 0;
    for (uint16_t cell : usedCells) {
        const uint32_t count = cellEnd[cell];
        cellBegin[cell] = cellEnd[cell] = next;
        next += count;
    }
    byCell.resize(items.size());
    for (uint32_t index = 0; index < uint32_t(items.size()); ++index)
        byCell[cellEnd[itemCells[index]]++] = index;
}

void EntityBuckets::Collect(const Vector<float>& centre, float radius) {
    hits.clear();
    if (cellBegin.empty())
        return;
    // The square around the circle, a unit wider on each side than rounding could ever put a hit (the cells are
    // 64 units and the grid ends within a few thousand of the origin); CellOf only grows with its argument, so
    // every entity inside the circle lies in a cell of these ranges.
    const float reach = std::fabs(radius) + 1.0f;
    const int left = SegmentTable::CellOf(centre.x - reach), right = SegmentTable::CellOf(centre.x + reach);
    const int top = SegmentTable::CellOf(centre.y - reach), bottom = SegmentTable::CellOf(centre.y + reach);
    const float radiusSquared = radius * radius;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const std::size_t cell = std::size_t(row * kCells + column);
            for (uint32_t at = cellBegin[cell]; at < cellEnd[cell]; ++at) {
                const Item& item = items[byCell[at]];
                const float dx = centre.x - item.x, dy = centre.y - item.y;
                if (radiusSquared > dx * dx + dy * dy)
                    hits.push_back(byCell[at]);
            }
        }
    }
    std::sort(hits.begin(), hits.end());
}

} // namespace KrellixAI
