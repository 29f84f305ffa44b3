/*
 * Measures a finished draw list by walking it to its end marker; width and height share one walk,
 * told by member pointers which axis to read.
 */
#include "engine/graphics/text/DrawBit.h"

#include <algorithm>
#include <climits>

namespace Vorn {
namespace Text {

namespace {

int Extent(const DrawBit* list, int DrawBit::*pos, int Rect::*size) {
    if (!list)
        return 0;
    if (!list[0].sheet)
        return list[0].source.*size;
    // Glyphs at x 5 and 15, each 8 wide, give 23 - 5 = 18.
    int low = INT_MAX, high = INT_MIN;
    for (const DrawBit* b = list; b->sheet; ++b) {
        low = std::min(low, b->*pos);
        high = std::max(high, b->*pos + b->source.*size);
    }
    return high - low;
}

} // namespace

int GetDrawListWidth(const DrawBit* list) { return Extent(list, &DrawBit::x, &Rect::w); }
int GetDrawListHeight(const DrawBit* list) { return Extent(list, &DrawBit::y, &Rect::h); }

int GetDrawListLength(const DrawBit* list) {
    int n = 0;
    while (list && list[n].sheet)
        ++n;
    return n;
}

} // namespace Text
} // namespace Vorn
