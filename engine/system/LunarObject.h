#pragma once
// The base every class bound to Lua with Vorn::Lunar derives: it lets the binding learn when an object dies.
//
// Each Lua userdata of an object is a LunarCell linked into the object's list. When the object is destroyed it
// clears the object pointer in every cell, so a userdata that outlives its object (or a new object that later
// gets the same address) can never reach freed memory or inherit the old userdata and its ownership: methods
// called on such a userdata raise "not a valid ... userdata", and the next Push makes a fresh userdata. A
// userdata's "__gc" unlinks its cell, so the object never points at freed Lua memory either.
//
// Same threading as the Lua states the object is pushed into: one thread at a time.

namespace Vorn {

class LunarObject;

struct LunarCell {
    void* object;          // the bound object as the class's T*, null once the object has died
    LunarObject* owner;    // the same object through this base, for unlinking
    LunarCell* prev;
    LunarCell* next;
    const void* classTag;  // the class's className array: which class made this userdata
};

class LunarObject {
public:
    void LinkCell(LunarCell* cell);   // cell->object must be set by the caller
    static void UnlinkCell(LunarCell* cell);

protected:
    LunarObject() noexcept = default;
    // A copy or move is a new object with no userdata of its own.
    LunarObject(const LunarObject&) noexcept {}
    LunarObject& operator=(const LunarObject&) noexcept { return *this; }
    ~LunarObject();

private:
    LunarCell* cells = nullptr;
};

} // namespace Vorn
