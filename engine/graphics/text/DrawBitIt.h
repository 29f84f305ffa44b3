#pragma once
// Vorn::Text::DrawBitIt: the writer that fills a draw list (DrawBit.h) one glyph record after another. The
// record written is never the list's last one, so the list always keeps its end marker; when more records are
// written than the list was sized for, the writer moves the list into one twice as large (the old array is
// freed with delete[]), so nothing already written is overwritten. Take the list back with GetList() (or
// Release()) once writing is done: it may no longer be the array the writer was given.
//
// Threads: one at a time.

#include "engine/graphics/text/DrawBit.h"

namespace Vorn {
namespace Text {

class DrawBitIt {
public:
    // Writes into list (made with new DrawBit[size]; null with size 0 starts an empty one). Index 0.
    DrawBitIt(DrawBit* list, int size) : list(list), size(list ? size : 0) {}

    // The record to write next, growing the list first when that record would be its last.
    DrawBit& Current();
    // Moves to the next record.
    void Advance() { ++index; }

    DrawBit* GetList() const { return list; }
    // Hands the list over (a one-record list when nothing was ever allocated); the writer keeps nothing.
    DrawBit* Release();
    int GetSize() const { return size; }
    int GetIndex() const { return index; }

private:
    void Grow();

    DrawBit* list;
    int size;
    int index = 0;
};

} // namespace Text
} // namespace Vorn
