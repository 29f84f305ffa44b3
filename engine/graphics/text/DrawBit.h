#pragma once
// Vorn::Text::DrawBit: one glyph of a draw list, the typesetter's output and what ScreenText draws: where the
// glyph's top-left corner goes (relative to the point the list is drawn at), the glyph sheet, the glyph's
// rectangle in it and the character's colour.
//
// A draw list is an array of DrawBit made with array new whose last record has no sheet; the list ends at the
// first record without a sheet. Whoever receives a list owns it and frees it with delete[], which releases the
// sheets. Threads: a list is built and drawn on one thread at a time.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Color.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"

namespace Vorn {
namespace Text {

struct DrawBit {
    DrawBit() = default;
    DrawBit(int x, int y, Surface* sheet, const Rect& source) : x(x), y(y), sheet(sheet), source(source) {}
    DrawBit(int x, int y, Surface* sheet, const Rect& source, const Color& color)
        : x(x), y(y), sheet(sheet), source(source), color(color) {}

    // All fields equal, the sheet compared by identity.
    bool operator==(const DrawBit& o) const {
        return x == o.x && y == o.y && sheet.Get() == o.sheet.Get() && source == o.source && color == o.color;
    }
    bool operator!=(const DrawBit& o) const { return !(*this == o); }

    int x = 0;
    int y = 0;
    SmartPtr<Surface> sheet; // null: end of the list
    Rect source;
    Color color;
};

// Over the records before the first without a sheet: the largest x + source.w minus the smallest x. A list whose
// first record has no sheet gives that record's source.w (0 for every list the typesetter makes); null gives 0.
int GetDrawListWidth(const DrawBit* list);
// The same with y and source.h.
int GetDrawListHeight(const DrawBit* list);
// Number of records before the first without a sheet; 0 for null.
int GetDrawListLength(const DrawBit* list);

} // namespace Text
} // namespace Vorn
