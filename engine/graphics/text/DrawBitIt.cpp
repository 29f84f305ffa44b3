/*
 * Grows a draw list while it is being written, so that a free record always follows the one handed
 * out.
 */
#include "engine/graphics/text/DrawBitIt.h"

#include <utility>

namespace Vorn {
namespace Text {

DrawBit& DrawBitIt::Current() {
    // With size 4, index 3 already grows the list to 8, leaving record 7 as the marker.
    while (index >= size - 1)
        Grow();
    return list[index];
}

void DrawBitIt::Grow() {
    int bigger = size < 4 ? 4 : size * 2;
    DrawBit* grown = new DrawBit[bigger];
    for (int i = 0; i < size; ++i)
        grown[i] = std::move(list[i]);
    delete[] list;
    list = grown;
    size = bigger;
}

DrawBit* DrawBitIt::Release() {
    if (!list)
        Grow();
    DrawBit* out = list;
    list = nullptr;
    size = 0;
    index = 0;
    return out;
}

} // namespace Text
} // namespace Vorn
