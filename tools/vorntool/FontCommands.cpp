// "vorntool font make FONT OUT [--size=N] [--first=N] [--last=N] [--width=N] [--extra=C,C,...]" renders the
// characters first..last, the extra code points (decimal, e.g. 8734 for the infinity sign the HUD shows) and U+FFFD
// when the font has it of a TrueType/OpenType font with FreeType into a greyscale glyph sheet
// OUT.png and writes the engine's font description OUT.xml beside it: one cell per character, as wide as its
// advance and as high as the font's line, so every glyph has the same height; the font's kerning pairs within the
// range go into the "kerning" list (distance = how much closer the second character sits).

#include "Command.h"
#include "HostFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One rendered character, copied out because FreeType reuses the face's slot for the next glyph.
// The render loop in Make fills everything but x and y, which the layout loop sets. The bitmap may
// be smaller than its cell or stick out of it.
struct Glyph {
    unsigned code;
    int advance;                       // cell width
    int left, top;                     // bitmap placement relative to the pen and the baseline
    int bw, bh;                        // bitmap size
    std::vector<unsigned char> pixels; // bw x bh coverage
    int x = 0, y = 0;                  // cell position in the sheet
};

// libpng's write callback: the io pointer is the vector EncodeGreyPng passed to png_set_write_fn,
// and each piece of output is appended to it, so the PNG is built in memory.
void AppendPng(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Encodes w x h bytes of 8-bit grey, rows stored without padding, and appends the PNG to out.
// False when libpng cannot start or reports an error; out may then hold part of a PNG.
bool EncodeGreyPng(const std::vector<unsigned char>& image, int w, int h, std::vector<unsigned char>& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports an error by jumping back here with a nonzero value, so this must come before
    // the calls that write; the branch frees both structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, &AppendPng, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(image.data() + size_t(y) * size_t(w)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// "8734,9829" -> {8734, 9829}; "" -> {}. False on anything but code points 1..0x10FFFF separated by commas.
bool ParseCodes(const std::string& text, std::vector<unsigned>& codes) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        // 0x10FFFF is 1114111, seven digits, so the length limit refuses no valid code and keeps
        // std::stoul from overflowing and throwing. An empty word, as in "1,,2", is refused here
        // as well.
        if (word.empty() || word.size() > 7 || word.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long code = std::stoul(word);
        if (code < 1 || code > 0x10FFFF)
            return false;
        codes.push_back(unsigned(code));
        at = end + 1;
        // For "8734," the comma is at 4 and the size is 5, so the loop would end without seeing
        // the empty last word.
        if (end + 1 == text.size())
            return false; // a trailing comma
    }
    return true;
}

// Checks the options, opens the font, collects codes, renders them, lays out the cells, fills the
// sheet and builds the XML. Both outputs are complete in memory before the first is written. Early
// returns with the face open free it before the library.
int Make(VornTool::Arguments& args) {
    if (!args.ExpectPositional(2) || !args.ExpectOptions({"size", "first", "last", "width", "extra"}))
        return VornTool::kExitUsage;
    long long size, first, last, sheetWidth;
    if (!args.Integer("size", 16, 4, 256, size) || !args.Integer("first", 32, 1, 0x10FFFF, first) ||
        !args.Integer("last", 126, 1, 0x10FFFF, last) || !args.Integer("width", 256, 16, 4096, sheetWidth))
        return VornTool::kExitUsage;
    if (last < first || last - first > 4096) {
        std::fprintf(stderr, "vorntool font make: the range %lld..%lld is empty or too large\n", first, last);
        return VornTool::kExitUsage;
    }
    const std::string& fontPath = args.Positional()[0];
    const std::string& out = args.Positional()[1];

    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "vorntool font make: FreeType did not start\n");
        return VornTool::kExitFailed;
    }
    FT_Face face;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) {
        std::fprintf(stderr, "vorntool font make: %s is not a font FreeType reads at %lld pixels\n", fontPath.c_str(),
                     size);
        FT_Done_FreeType(library);
        return VornTool::kExitFailed;
    }
    // Metrics are in 1/64 pixel. The ascender is rounded up and the descender down (the shift
    // floors negative values), so the line is not cut short: 833 and -200 give 14 and -4, a line
    // of 18 pixels.
    const int ascender = int((face->size->metrics.ascender + 63) >> 6);
    const int descender = int(face->size->metrics.descender >> 6); // negative
    const int lineHeight = ascender - descender;

    std::vector<unsigned> codes;
    for (long long c = first; c <= last; ++c)
        codes.push_back(unsigned(c));
    std::vector<unsigned> extra;
    if (!ParseCodes(args.Text("extra", ""), extra)) {
        std::fprintf(stderr, "vorntool font make: --extra wants decimal code points separated by commas\n");
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return VornTool::kExitUsage;
    }
    // Codes already in the list are skipped, so no character gets two cells. The order of this
    // list is also the order of the cells and of the XML entries.
    for (unsigned code : extra)
        if (std::find(codes.begin(), codes.end(), code) == codes.end())
            codes.push_back(code);
    if (FT_Get_Char_Index(face, 0xFFFD) && std::find(codes.begin(), codes.end(), 0xFFFDu) == codes.end())
        codes.push_back(0xFFFD);

    std::vector<Glyph> glyphs;
    for (unsigned code : codes) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 means the font lacks the character. Such codes, and those that fail to load, get
        // no cell and no XML entry, without an error.
        if (!index || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            continue;
        FT_GlyphSlot slot = face->glyph;
        Glyph g;
        g.code = code;
        // Rounds 1/64 pixels to the nearest whole one, so 600 becomes 9. A character with zero
        // advance still gets a cell one pixel wide.
        g.advance = std::max(1, int((slot->advance.x + 32) >> 6));
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.bw = int(slot->bitmap.width);
        g.bh = int(slot->bitmap.rows);
        g.pixels.resize(size_t(g.bw) * size_t(g.bh));
        // Rows are pitch bytes apart in FreeType's bitmap, which can be more than the width, so
        // the copy into the packed array goes pixel by pixel.
        for (int y = 0; y < g.bh; ++y)
            for (int x = 0; x < g.bw; ++x)
                g.pixels[size_t(y * g.bw + x)] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        std::fprintf(stderr, "vorntool font make: %s has none of the characters asked for\n", fontPath.c_str());
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return VornTool::kExitFailed;
    }

    // Cells in rows, one blank pixel between them so filtering never mixes neighbours.
    int penX = 0, penY = 0, usedWidth = 0;
    for (Glyph& g : glyphs) {
        // With width 256 and advances of 100, cells sit at 0 and 101; the third would end at 302,
        // so it starts a new row. The penX > 0 test lets a cell wider than the sheet take a row of
        // its own, which widens the sheet, instead of leaving an empty row first.
        if (penX > 0 && penX + g.advance > sheetWidth) {
            penX = 0;
            penY += lineHeight + 1;
        }
        g.x = penX;
        g.y = penY;
        penX += g.advance + 1;
        usedWidth = std::max(usedWidth, penX);
    }
    const int w = int(std::max<long long>(usedWidth, 1));
    const int h = penY + lineHeight;
    std::vector<unsigned char> sheet(size_t(w) * size_t(h), 0);
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.bh; ++y)
            for (int x = 0; x < g.bw; ++x) {
                // The baseline lies ascender rows below the cell's top: ascender 14 and top 11 put
                // the first bitmap row at row 3. Pixels outside the cell are dropped, so an
                // overhanging glyph does not paint into a neighbour.
                int cx = g.left + x, cy = ascender - g.top + y;   // inside the cell
                if (cx < 0 || cx >= g.advance || cy < 0 || cy >= lineHeight)
                    continue;
                unsigned char& p = sheet[size_t(g.y + cy) * size_t(w) + size_t(g.x + cx)];
                p = std::max(p, g.pixels[size_t(y * g.bw + x)]);
            }

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n  <characters>\n";
    for (const Glyph& g : glyphs)
        xml += "    <char code=\"" + std::to_string(g.code) + "\" x=\"" + std::to_string(g.x) + "\" y=\"" +
               std::to_string(g.y) + "\" width=\"" + std::to_string(g.advance) + "\" height=\"" +
               std::to_string(lineHeight) + "\"/>\n";
    xml += "  </characters>\n  <kerning default=\"0\">\n";
    int pairs = 0;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& a : glyphs)
            for (const Glyph& b : glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.code), FT_Get_Char_Index(face, b.code),
                                   FT_KERNING_DEFAULT, &k))
                    continue;
                // Rounds the absolute value, so both signs round alike, then flips the sign
                // because negative kerning in FreeType means closer: -70 gives a distance of 1.
                // Pairs that round to 0 are left to the list's default.
                int distance = -int(k.x >= 0 ? (k.x + 32) >> 6 : -((-k.x + 32) >> 6));
                if (distance == 0)
                    continue;
                xml += "    <pair left=\"" + std::to_string(a.code) + "\" right=\"" + std::to_string(b.code) +
                       "\" distance=\"" + std::to_string(distance) + "\"/>\n";
                ++pairs;
            }
    }
    xml += "  </kerning>\n</font>\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<unsigned char> png;
    if (!EncodeGreyPng(sheet, w, h, png)) {
        std::fprintf(stderr, "vorntool font make: the PNG could not be encoded\n");
        return VornTool::kExitFailed;
    }
    if (!VornTool::WriteHostFile(out + ".png", png.data(), png.size()) ||
        !VornTool::WriteHostFile(out + ".xml", xml.data(), xml.size()))
        return VornTool::kExitFailed;
    std::printf("%s.xml: %zu glyphs, %d pixels high, %d kerning pairs; %s.png: %d x %d\n", out.c_str(),
                glyphs.size(), lineHeight, pairs, out.c_str(), w, h);
    return VornTool::kExitOk;
}

} // namespace

VORNTOOL_COMMAND("font", "make", "FONT OUT [--size=N] [--first=N] [--last=N] [--width=N] [--extra=C,C,...]",
                 "render a glyph sheet OUT.png and its font description OUT.xml from a TrueType font", Make);
