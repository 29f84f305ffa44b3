#include "game/entity/SegmentTable.h"

#include "game/entity/Entity.h"

#include <cstdint>

namespace KrellixAI {

void SegmentTable::Clear() {
    // Fill numbers are drawn from one counter for every table, so an entity stamped by another table (a level
    // torn down, a test's second game manager) never looks linked here. Zero is never drawn: it is "no fill".
    static unsigned s_lastFill = 0;
    if (++s_lastFill == 0)
        ++s_lastFill;
    fill = s_lastFill;
    heads.fill(nullptr);
    linked = 0;
    inserted = 0;
    settled = Unknown;
}

void SegmentTable::Insert(Entity* entity) {
    if (fill == 0)
        Clear();   // a table that was never cleared starts its first fill here
    Splice(entity->gridCell, entity);   // in one chain at most, should a caller insert it twice
    RecordOrdinal(entity);
    ++linked;
    settled = Unknown;
    int cell = CellOf(entity->y) * kCells + CellOf(entity->x);
    Entity*& head = heads[std::size_t(cell)];
    entity->nextInGridCell = head;
    entity->prevInGridCell = nullptr;
    if (head)
        head->prevInGridCell = entity;
    entity->gridCell = cell;
    entity->gridFill = fill;
    head = entity;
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
    for (int cell = 0; cell < kCells * kCells; ++cell) {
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

std::size_t SegmentTable::Find(const Entity* entity) const {
    const std::size_t mask = slots.size() - 1;
    // Fibonacci hashing of the address; entities are at least 16 bytes apart, so the low bits carry nothing.
    std::size_t at = std::size_t((std::uint64_t(reinterpret_cast<std::uintptr_t>(entity)) >> 4) *
                                 0x9E3779B97F4A7C15ull >> 32) & mask;
    while (slots[at].fill == fill && slots[at].entity != entity)
        at = (at + 1) & mask;
    return at;
}

void SegmentTable::RecordOrdinal(const Entity* entity) {
    if (std::size_t(inserted + 1) * 2 > slots.size()) {
        // Grows only when the crowd outgrows every earlier fill; this fill's slots move along.
        std::vector<Slot> old(std::max<std::size_t>(slots.size() * 2, 1024));
        old.swap(slots);
        for (const Slot& slot : old) {
            if (slot.fill == fill)
                slots[Find(slot.entity)] = slot;
        }
    }
    slots[Find(entity)] = Slot{entity, fill, inserted++};
}

int SegmentTable::Ordinal(const Entity* entity) const {
    if (slots.empty() || fill == 0 || entity->gridFill != fill)
        return -1;
    const Slot& slot = slots[Find(entity)];
    return slot.fill == fill ? slot.ordinal : -1;
}

void SegmentTable::Forget(Entity* entity) {
    if (entity->gridCell >= 0 && entity->gridCell < kCells * kCells)
        Splice(entity->gridCell, entity);
}

} // namespace KrellixAI
