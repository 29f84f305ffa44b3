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
    cellStart.assign(std::size_t(kCells * kCells) + 1, 0);
    for (const Item& item : items)
        ++cellStart[std::size_t(CellIndex(item.x, item.y)) + 1];
    for (std::size_t cell = 1; cell < cellStart.size(); ++cell)
        cellStart[cell] += cellStart[cell - 1];
    byCell.resize(items.size());
    // A stable counting sort: each cell lists its entities in addition order. cellStart[cell] serves as the
    // cell's write position and ends as the next cell's start, so it is shifted back afterwards.
    for (uint32_t index = 0; index < uint32_t(items.size()); ++index)
        byCell[cellStart[std::size_t(CellIndex(items[index].x, items[index].y))]++] = index;
    for (std::size_t cell = cellStart.size() - 1; cell > 0; --cell)
        cellStart[cell] = cellStart[cell - 1];
    cellStart[0] = 0;
}

void EntityBuckets::Collect(const Vector<float>& centre, float radius) {
    hits.clear();
    if (cellStart.empty())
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
            for (uint32_t at = cellStart[cell]; at < cellStart[cell + 1]; ++at) {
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
