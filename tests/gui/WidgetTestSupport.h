#pragma once
// Fixture files of the widget tests: a small bitmap font (an A8 glyph sheet of blocky 6 x 9 glyphs for the
// printable ASCII codes, each glyph's pattern made from its code) and a few images.

#include "tests/gui/GuiTestSupport.h"

#include <string>

namespace VornTest {

// Writes "font.xml" and its sheet "font.png": 16 glyphs per row, codes 32 to 127; a space is empty.
inline void WriteTestFont(AssetFiles& files) {
    std::string xml = "<font><characters>";
    for (int code = 32; code < 128; ++code) {
        int i = code - 32;
        xml += "<char code='" + std::to_string(code) + "' x='" + std::to_string((i % 16) * 6) + "' y='" +
               std::to_string((i / 16) * 9) + "' width='6' height='9'/>";
    }
    xml += "</characters><kerning default='0'/></font>";
    files.Write("font.xml", xml);
    files.Png("font.png", 96, 54, 1, [](int x, int y) {
        int code = 32 + (y / 9) * 16 + x / 6;
        int gx = x % 6, gy = y % 9;
        if (code == 32 || gx == 5 || gy < 1 || gy > 7)
            return Rgba{0, 0, 0, 255};
        // A frame with a code-dependent inside, so different letters look different.
        bool frame = gx == 0 || gy == 1 || gy == 7 || (gx == 4 && code % 3 != 0);
        unsigned bits = unsigned(code) * 2654435761u;
        bool inside = (bits >> ((gx * 5 + gy) % 29)) & 1;
        return Rgba{uint8_t(frame || inside ? 255 : 0), 0, 0, 255};
    });
}

} // namespace VornTest
