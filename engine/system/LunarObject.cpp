/*
 * Keeps each object's userdata cells in a doubly linked list, so whichever dies first, cell or
 * object, can cut the link from its side.
 */
#include "engine/system/LunarObject.h"

namespace Vorn {

void LunarObject::LinkCell(LunarCell* cell) {
    cell->owner = this;
    cell->prev = nullptr;
    cell->next = cells;
    if (cells)
        cells->prev = cell;
    cells = cell;
}

void LunarObject::UnlinkCell(LunarCell* cell) {
    // A null owner means the cell was already unlinked or its object has died, so calling again
    // does nothing.
    LunarObject* owner = cell->owner;
    if (!owner)
        return;
    if (cell->prev)
        cell->prev->next = cell->next;
    else
        owner->cells = cell->next;
    if (cell->next)
        cell->next->prev = cell->prev;
    cell->owner = nullptr;
    cell->prev = cell->next = nullptr;
}

LunarObject::~LunarObject() {
    LunarCell* cell = cells;
    while (cell) {
        LunarCell* next = cell->next;
        cell->object = nullptr;
        cell->owner = nullptr;
        cell->prev = cell->next = nullptr;
        cell = next;
    }
    cells = nullptr;
}

} // namespace Vorn
