/*
 * Builds the console's pictures from text at run time. Each Make function goes through
 * FromPicture, which takes XPM text (a header line, one line per colour, then the pixel rows)
 * through MemPixelData into a Surface in RGB565. The disk and network pictures are complete XPM
 * tables, while the font sheet is first put together from single glyphs. The two images leave with
 * colour keying switched on, the font with only its key colour set.
 */
#include "engine/application/console/ConsoleImages.h"

#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"

#include <string>
#include <vector>

namespace Vorn {
namespace ConsoleImages {
namespace {

// The floppy disk: blue body, white shutter with its slot, red label with white writing lines, magenta corner.
const char* const kDisk[] = {
    "32 32 4 1",
    ".\tc #FFFFFF",
    "+\tc #4750C8",
    "@\tc #FF0000",
    "#\tc #FF00FF",
    "++++++++...............+++++####",
    "++++++++...............++++++###",
    "++++++++.........+++...+++++++##",
    "++++++++.........+++...++++++++#",
    "++++++++.........+++...+++++++++",
    "++++++++.........+++...+++++++++",
    "++++++++.........+++...+++++++++",
    "++++++++.........+++...+++++++++",
    "++++++++.........+++...+++++++++",
    "++++++++...............+++++++++",
    "++++++++...............+++++++++",
    "++++++++++++++++++++++++++++++++",
    "++++++++++++++++++++++++++++++++",
    "++++++++++++++++++++++++++++++++",
    "++++++++++++++++++++++++++++++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@................@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@................@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+##++@@@................@@@+++++",
    "+##++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+##++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "+++++@@@@@@@@@@@@@@@@@@@@@@+++++",
    "++++++++++++++++++++++++++++++++",
};

// The wireless symbol: white arcs and dot outlined in black on magenta.
const char* const kNetwork[] = {
    "32 32 3 1",
    " \tc #FF00FF",
    ".\tc #000000",
    "+\tc #FFFFFF",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "          ............          ",
    "       ....++++++++++....       ",
    "     ...++++++++++++++++...     ",
    "   ...++++++........++++++...   ",
    "  ..+++++....      ....+++++..  ",
    " ..++++...            ...++++.. ",
    " .+++...   ..........   ...+++. ",
    " ..+..  ....++++++++....  ..+.. ",
    "  ...  ..++++++++++++++..  ...  ",
    "     ...+++++......+++++...     ",
    "     .++++....    ....++++.     ",
    "     ..++..          ..++..     ",
    "      ....  ........  ....      ",
    "          ...++++++...          ",
    "         ..++++++++++..         ",
    "         .++++....++++.         ",
    "         ..+...  ...+..         ",
    "          ...      ...          ",
    "              ....              ",
    "             ..++..             ",
    "            ..++++..            ",
    "            .++++++.            ",
    "            .++++++.            ",
    "            ..++++..            ",
    "             ..++..             ",
    "              ....              ",
    "                                ",
    "                                ",
};

// The XPM header gives width, height, colour count and characters per pixel, so "32 32 4 1" must
// be followed by exactly four colour lines and 32 rows of 32 characters. The cast is there because
// the constructor takes a non-const array of lines.
SmartPtr<Surface> FromPicture(const char* const* lines) {
    SmartPtr<MemPixelData> pixels = new MemPixelData(const_cast<const char**>(lines));
    SmartPtr<Surface> surface = new Surface(pixels.Get());
    surface->ConvertTo565();
    return surface;
}

} // namespace

SmartPtr<Surface> MakeFont() {
    // The sheet as an XPM text: header, colours, then 16 rows of 512 keys assembled from the glyph pictures.
    std::vector<std::string> rows(kSheetHeight, std::string(kSheetWidth, ' '));
    // Codes 32 to 185 fill cells 0 to 153: 85 in the upper row, 69 in the lower. A code without a
    // picture keeps the spaces its cell was filled with, which are black.
    for (int code = 32; code <= 185; ++code) {
        const char* picture = GlyphPicture(code);
        if (!picture)
            continue;
        // For code 120 the cell is 88, column 3 of row 1, so x0 is 18 and y0 is 8. A full row
        // covers 85 * 6 = 510 pixels; the last two columns of the sheet stay blank.
        int cell = code - 32, x0 = 6 * (cell % 85), y0 = 8 * (cell / 85);
        // A picture is one run of 48 characters, so its row y starts at y * 6.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                rows[std::size_t(y0 + y)][std::size_t(x0 + x)] = picture[y * 6 + x];
    }
    std::vector<const char*> lines = {"512 16 5 1", " \tc #000000", ".\tc #FFFFFF", "+\tc #4750C8", "@\tc #FF0000",
                                      "#\tc #C9B234"};
    // Only pointers into rows are stored, so rows must stay alive and unchanged until FromPicture
    // has read them.
    for (const std::string& row : rows)
        lines.push_back(row.c_str());
    SmartPtr<Surface> font = FromPicture(lines.data());
    if (font->pixelData) {
        uint8_t* key = font->pixelData->colourKey;
        key[0] = key[1] = key[2] = 0;
        key[3] = 255;
    }
    return font;
}

SmartPtr<Surface> MakeDiskImage() {
    SmartPtr<Surface> disk = FromPicture(kDisk);
    disk->flags |= Surface::FLAG_COLOR_KEY;
    return disk;
}

SmartPtr<Surface> MakeNetworkImage() {
    SmartPtr<Surface> network = FromPicture(kNetwork);
    network->flags |= Surface::FLAG_COLOR_KEY;
    return network;
}

} // namespace ConsoleImages
} // namespace Vorn
