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
    if (cells.empty())
        cells.resize(std::size_t(kCells * kCells));
    for (uint16_t cell : filledCells)
        cells[cell] = Cell{};
    filledCells.clear();
    itemCell.resize(items.size());
    for (std::size_t index = 0; index < items.size(); ++index) {
        const uint16_t cell = uint16_t(CellIndex(items[index].x, items[index].y));
        itemCell[index] = cell;
        if (cells[cell].count++ == 0)
            filledCells.push_back(cell);
    }
    // The groups may lie in any order: a query sorts what it finds back into addition order.
    uint32_t next = 0;
    for (uint16_t cell : filledCells) {
        cells[cell].start = next;
        next += cells[cell].count;
    }
    // Each cell's start serves as its write position, and is moved back by its count afterwards.
    byCell.resize(items.size());
    hits.resize(items.size());
    for (uint32_t index = 0; index < uint32_t(items.size()); ++index)
        byCell[cells[itemCell[index]].start++] = Placed{items[index].x, items[index].y, index};
    for (uint16_t cell : filledCells)
        cells[cell].start -= cells[cell].count;
}

std::size_t EntityBuckets::Collect(const Vector<float>& centre, float radius) {
    if (cells.empty())
        return 0;
    // The square around the circle, a unit wider on each side than rounding could ever put a hit (the cells are
    // 64 units and the grid ends within a few thousand of the origin); CellOf only grows with its argument, so
    // every entity inside the circle lies in a cell of these ranges.
    const float reach = std::fabs(radius) + 1.0f;
    const int left = SegmentTable::CellOf(centre.x - reach), right = SegmentTable::CellOf(centre.x + reach);
    const int top = SegmentTable::CellOf(centre.y - reach), bottom = SegmentTable::CellOf(centre.y + reach);
    const float radiusSquared = radius * radius;
    // Each index is written and counted only when inside: whether a crowd's entity is inside follows no pattern
    // a branch could learn. The cells are distinct, so no more are written than hits holds.
    std::size_t found = 0;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const Cell& cell = cells[std::size_t(row * kCells + column)];
            const Placed* end = byCell.data() + cell.start + cell.count;
            for (const Placed* placed = byCell.data() + cell.start; placed != end; ++placed) {
                const float dx = centre.x - placed->x, dy = centre.y - placed->y;
                hits[found] = placed->index;
                found += radiusSquared > dx * dx + dy * dy ? 1 : 0;
            }
        }
    }
    std::sort(hits.begin(), hits.begin() + std::ptrdiff_t(found));
    return found;
}

} // namespace KrellixAI
