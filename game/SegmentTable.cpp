#include "game/SegmentTable.h"

#include "game/entity/Entity.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

int SegmentTable::CellOf(float coordinate) {
    // Converting a float beyond the int range is undefined; anything this far out is in a border cell anyway.
    constexpr float kFar = 1.0e6f;
    if (!(std::fabs(coordinate) < kFar))
        coordinate = coordinate > 0 ? kFar : -kFar;   // NaN goes to the first cell
    int cell = int(coordinate) / kCellSize + kOrigin;
    return std::clamp(cell, 0, kCells - 1);
}

void SegmentTable::Insert(Entity* entity) {
    int cell = CellOf(entity->y) * kCells + CellOf(entity->x);
    Entity*& head = heads[std::size_t(cell)];
    entity->nextInGridCell = head;
    entity->gridCell = cell;
    head = entity;
}

bool SegmentTable::Splice(int cell, Entity* entity) {
    Entity** link = &heads[std::size_t(cell)];
    while (*link && *link != entity)
        link = &(*link)->nextInGridCell;
    if (!*link)
        return false;
    *link = entity->nextInGridCell;
    entity->gridCell = -1;
    return true;
}

void SegmentTable::Unlink(Entity* entity) {
    Splice(CellOf(entity->y) * kCells + CellOf(entity->x), entity);
}

void SegmentTable::Forget(Entity* entity) {
    if (entity->gridCell >= 0 && entity->gridCell < kCells * kCells)
        Splice(entity->gridCell, entity);
}

} // namespace KrellixAI
