#pragma once
// Vorn::Rect: integer rectangle {x, y, w, h} with x, y its top-left corner: clip, source and glyph rectangles.

namespace Vorn {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace Vorn
