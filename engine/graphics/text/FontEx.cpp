/*
 * Loads a bitmap font from XML into two ordered maps, glyph rectangles by code and distances by
 * code pair, and answers layout queries from them. The constructor only reports a failed load to
 * the console and still asks for the sheet, so a font object can exist without glyphs and the
 * lookups have to cope with that. Glyphs are read before kerning, so a load that stops on a bad
 * height never reaches the pairs.
 */
#include "engine/graphics/text/FontEx.h"

#include "engine/base/Console.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/system/Xml.h"
#include "engine/system/XmlIt.h"
#include "engine/vfs/Vfs.h"

namespace Vorn {

FontEx::FontEx(const NarrowString& xmlPath, const NarrowString& imageName) {
    SmartPtr<File> file = OpenFile(xmlPath.c_str());
    if (!file)
        ConsolePrint("Font %s: description not found", xmlPath.c_str());
    else if (!Load(file))
        ConsolePrint("Font %s: description without usable glyphs", xmlPath.c_str());
    file = nullptr;
    sheet = GetImageAsset(imageName);
}

FontEx::~FontEx() {
    sheet = nullptr;
    kerning.clear();
    glyphs.clear();
}

bool FontEx::Load(File* file) {
    if (!file)
        return false;
    SmartPtr<Xml> xml = Xml::CreateFromStream(file);
    if (!xml)
        return false;
    XmlIt root = xml->GetRoot();
    int previousHeight = 0;
    for (XmlIt c(XmlIt(root, "characters"), "char"); c.IsValid(); c.Next()) {
        unsigned code;
        int x, y, w, h;
        if (!c.GetAttribute("code", &code) || !c.GetAttribute("x", &x) || !c.GetAttribute("y", &y) ||
            !c.GetAttribute("width", &w) || !c.GetAttribute("height", &h))
            break;
        if (x < 0 || y < 0 || w < 0 || h < 0) {
            ConsolePrint("Font: glyph %u has a negative position or size; the glyph list ends there", code);
            break;
        }
        // Here 0 stands for no earlier glyph. Heights 12, 12, 14 return false at the third, with
        // the first two glyphs already stored.
        if (previousHeight != 0 && previousHeight != h) {
            ConsolePrint("Font: glyph %u is %i pixels high, the glyphs before it %i; the load ends there", code, h,
                         previousHeight);
            return false;
        }
        glyphs.emplace(code, Rect{x, y, w, h});
        previousHeight = h;
    }
    XmlIt kern(root, "kerning");
    if (kern.IsValid()) {
        int value;
        // Copied only when the attribute was read, so a missing one leaves defaultKerning as it
        // was.
        if (kern.GetAttribute("default", &value))
            defaultKerning = value;
        for (XmlIt pair(kern, "pair"); pair.IsValid(); pair.Next()) {
            unsigned left, right;
            int distance;
            if (!pair.GetAttribute("left", &left) || !pair.GetAttribute("right", &right) ||
                !pair.GetAttribute("distance", &distance))
                break;
            kerning.emplace(std::make_pair(left, right), distance);
        }
    }
    return !glyphs.empty();
}

const Rect* FontEx::GetCharRect(unsigned code) const {
    auto it = glyphs.find(code);
    if (it == glyphs.end())
        it = glyphs.find(0xFFFD);
    // The map is ordered, so begin() is the lowest code; it equals end() only when the map is
    // empty, which gives null below.
    if (it == glyphs.end())
        it = glyphs.begin();
    return it == glyphs.end() ? nullptr : &it->second;
}

int FontEx::GetKerning(unsigned left, unsigned right) const {
    if (left == 0)
        return 0;
    auto it = kerning.find(std::make_pair(left, right));
    return it == kerning.end() ? defaultKerning : it->second;
}

int FontEx::GetHeight() const { return glyphs.empty() ? 0 : glyphs.begin()->second.h; }

} // namespace Vorn
