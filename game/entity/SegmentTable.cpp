#include "game/entity/SegmentTable.h"

#include "game/entity/Entity.h"

#include <cmath>
#include <limits>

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
    DropCopy();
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

void SegmentTable::DropCopy() {
    for (int i = 0; i < packedCount; ++i) {
        const std::size_t cell = packedCells[std::size_t(i)];
        cellBegin[cell] = cellEnd[cell] = 0;
    }
    packedCount = 0;
    packedFill = 0;
    packed.clear();
}

bool SegmentTable::Pack() {
    DropCopy();
    slots.resize(std::size_t(inserted));
    for (int i = 0; i < usedCount; ++i) {
        const int cell = usedCells[std::size_t(i)];
        const uint32_t begin = uint32_t(packed.size());
        for (Entity* e = heads[std::size_t(cell)]; e; e = e->nextInGridCell) {
            if (CellOf(e->y) * kCells + CellOf(e->x) != cell) {
                DropCopy();
                return false;
            }
            slots[std::size_t(e->gridOrdinal)] = uint32_t(packed.size());
            packed.push_back(Packed{e->x, e->y, e});
        }
        cellBegin[std::size_t(cell)] = begin;
        cellEnd[std::size_t(cell)] = uint32_t(packed.size());
        packedCells[std::size_t(packedCount++)] = uint16_t(cell);
    }
    packedFill = fill;
    return true;
}

void SegmentTable::DropPacked(const Entity* entity) {
    if (packedFill == 0 || packedFill != fill || entity->gridFill != fill)
        return;
    Packed& copy = packed[slots[std::size_t(entity->gridOrdinal)]];
    copy.x = copy.y = std::numeric_limits<float>::quiet_NaN();
    // A chain runs from the last inserted to the first, and a pass that drops entities in list order drops the
    // first inserted first: the dropped gather at the end of a cell's copy, which then stops short of them.
    const std::size_t cell = std::size_t(entity->gridCell);
    while (cellEnd[cell] > cellBegin[cell] && std::isnan(packed[cellEnd[cell] - 1].x))
        --cellEnd[cell];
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
