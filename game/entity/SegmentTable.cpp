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
    byOrdinal.clear();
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
    byOrdinal.push_back(entity);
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
    byOrdinal[std::size_t(entity->gridOrdinal)] = nullptr;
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
    packedRows.fill(0);
    packedFill = 0;
    packed.clear();
}

bool SegmentTable::Pack() {
    DropCopy();
    // A chain holds its entities from the last inserted to the first (Insert puts each at the head, Splice keeps
    // the order of the rest), so the linked entities taken by falling ordinal and placed by cell give every
    // cell's copy in its chain's order. The entities are read by independent loads, not one chain step after
    // another, and each once: the first pass keeps what it read.
    slots.resize(std::size_t(inserted));
    staging.clear();
    for (int ordinal = inserted - 1; ordinal >= 0; --ordinal) {
        const Entity* e = byOrdinal[std::size_t(ordinal)];
        if (!e)
            continue;
        const int cell = e->gridCell;
        if (CellOf(e->y) * kCells + CellOf(e->x) != cell) {
            for (const Staged& entry : staging)
                cellEnd[entry.cell] = 0;   // the counts so far: no cell's copy was made
            staging.clear();
            return false;
        }
        staging.push_back(Staged{Packed{e->x, e->y, const_cast<Entity*>(e)}, uint32_t(ordinal), uint16_t(cell)});
        ++cellEnd[std::size_t(cell)];   // a count for now: every cell's bounds are 0 after DropCopy
    }
    // The cells are laid out column by column, rows downward (PackedColumn), found through a bit per used cell.
    for (int i = 0; i < usedCount; ++i) {
        const int cell = usedCells[std::size_t(i)];
        packedRows[std::size_t(cell % kCells)] |= uint64_t(1) << (cell / kCells);
    }
    uint32_t next = 0;
    for (int column = 0; column < kCells; ++column) {
        for (uint64_t rows = packedRows[std::size_t(column)]; rows != 0; rows &= rows - 1) {
            const std::size_t cell = std::size_t(__builtin_ctzll(rows) * kCells + column);
            const uint32_t count = cellEnd[cell];
            cellBegin[cell] = cellEnd[cell] = next;   // the end is the place of the cell's next entry until filled
            next += count;
            packedCells[std::size_t(packedCount++)] = uint16_t(cell);
        }
    }
    packed.resize(next);
    for (const Staged& entry : staging) {
        const uint32_t place = cellEnd[entry.cell]++;
        packed[place] = entry.copy;
        slots[entry.ordinal] = place;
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
