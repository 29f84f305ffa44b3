#include "game/entity/SegmentTable.h"

#include "game/entity/Entity.h"


namespace KrellixAI {

void SegmentTable::Clear() {
    // Fill numbers are drawn from one counter for every table, so an entity stamped by another table (a level
    // torn down, a test's second game manager) never looks linked here. Zero is never drawn: it is "no fill".
    static unsigned s_lastFill = 0;
    if (++s_lastFill == 0)
        ++s_lastFill;
    fill = s_lastFill;
    for (int i = 0; i < usedCount; ++i)
        heads[usedCells[std::size_t(i)]] = nullptr;
    usedCount = 0;
    linked = 0;
    inserted = 0;
    settled = Unknown;
}

void SegmentTable::Insert(Entity* entity) {
    if (fill == 0)
        Clear();   // a table that was never cleared starts its first fill here
    Splice(entity->gridCell, entity);   // in one chain at most, should a caller insert it twice
    ++linked;
    settled = Unknown;
    int cell = CellOf(entity->y) * kCells + CellOf(entity->x);
    Entity*& head = heads[std::size_t(cell)];
    entity->nextInGridCell = head;
    entity->prevInGridCell = nullptr;
    if (head)
        head->prevInGridCell = entity;
    else
        NoteUsed(cell);
    entity->gridCell = cell;
    entity->gridFill = fill;
    entity->gridOrdinal = inserted++;
    head = entity;
}

void SegmentTable::NoteUsed(int cell) {
    if (cellFill[std::size_t(cell)] == fill)
        return;
    cellFill[std::size_t(cell)] = fill;
    usedCells[std::size_t(usedCount++)] = uint16_t(cell);
}

void SegmentTable::Splice(int cell, Entity* entity) {
    if (fill == 0 || entity->gridFill != fill || entity->gridCell != cell)
        return;
    Entity* previous = entity->prevInGridCell;
    Entity* next = entity->nextInGridCell;
    if (previous)
        previous->nextInGridCell = next;
    else
        heads[std::size_t(cell)] = next;
    if (next)
        next->prevInGridCell = previous;
    entity->prevInGridCell = nullptr;
    entity->gridCell = -1;
    entity->gridFill = 0;
    --linked;
}

void SegmentTable::Unlink(Entity* entity) {
    Splice(CellOf(entity->y) * kCells + CellOf(entity->x), entity);
}

bool SegmentTable::Settled() const {
    for (int i = 0; i < usedCount; ++i) {
        const int cell = usedCells[std::size_t(i)];
        for (const Entity* e = heads[std::size_t(cell)]; e; e = e->nextInGridCell) {
            if (CellOf(e->y) * kCells + CellOf(e->x) != cell)
                return false;
        }
    }
    return true;
}

bool SegmentTable::Exact(std::size_t live) {
    if (still == 0 || live != linked)
        return false;
    if (settled == Unknown)
        settled = Settled() ? Yes : No;
    return settled == Yes;
}

Entity* SegmentTable::NextInChain(const Entity* entity) {
    return entity->nextInGridCell;
}

int SegmentTable::Ordinal(const Entity* entity) const {
    return fill != 0 && entity->gridFill == fill ? entity->gridOrdinal : -1;
}

void SegmentTable::Forget(Entity* entity) {
    if (entity->gridCell >= 0 && entity->gridCell < kCells * kCells)
        Splice(entity->gridCell, entity);
}

} // namespace KrellixAI
