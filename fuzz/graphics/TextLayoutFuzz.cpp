// Text layout from arbitrary bytes: the first eight bytes choose the box and the format (space mode, alignment,
// vertical alignment, spacing), the rest is UTF-8 text cut into up to three runs, the middle one in a second
// font. The typesetter, the plain path and the list measures must neither crash nor read or write outside the
// draw list, and every list must end with its end marker.

#include "engine/base/NarrowString.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/Typesetter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using namespace Vorn;

bool NoImage(const NarrowString&, SmartPtr<Surface>& out) {
    out = nullptr;
    return true;
}

SmartPtr<FontEx> MakeFont(int height, int widthStep) {
    SetImageAssetGetter(&NoImage);
    SmartPtr<FontEx> font = new FontEx("fuzz-font-in-memory.xml", "fuzz-font-in-memory.@linear");
    SetImageAssetGetter(nullptr);
    int x = 0;
    for (unsigned c : {9u, 10u, 13u, 0x4E00u, 0x4E01u, 0xFFFDu}) {
        font->glyphs[c] = Rect{x, 0, 8, height};
        x += 8;
    }
    for (unsigned c = 32; c < 127; ++c) {
        int w = int(c % 5) * widthStep;
        font->glyphs[c] = Rect{x, 0, w, height};
        x += w;
    }
    font->kerning[{'A', 'V'}] = 3;
    font->defaultKerning = widthStep > 1 ? -1 : 0;
    SmartPtr<MemPixelData> image = new MemPixelData(x + 1, height, PF_A8);
    font->sheet = new Surface(image.Get());
    return font;
}

void CheckList(const Text::DrawBit* list, std::size_t capacity) {
    std::size_t n = 0;
    while (list[n].sheet) {
        if (++n >= capacity)
            std::abort(); // no end marker inside the list
    }
    (void)Text::GetDrawListWidth(list);
    (void)Text::GetDrawListHeight(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SmartPtr<FontEx> a = MakeFont(12, 2);
    static SmartPtr<FontEx> b = MakeFont(20, 4);
    if (size < 8)
        return 0;
    Text::Format format;
    format.fontSet = new Text::FontSet;
    format.fontSet->AddFont("a", a);
    if (data[0] & 0x80)
        format.fontSet->AddFont("b", b);
    format.spaceMode = int(int8_t(data[0])) % 5;
    format.align = data[1] % 4;
    format.valign = (data[1] >> 2) % 4;
    format.lineSpacing = int(int8_t(data[2])) / 4;
    format.charSpacing = int(int8_t(data[3])) / 16;
    format.flags = int(data[4]) | (int(data[5] & 1) << 8);
    Rect box{int(int8_t(data[6])), 0, (data[6] & 1) ? -int(data[7]) : int(data[7]) * 3, int(data[5] >> 1)};

    std::vector<wchar_t> wide(size);
    int count = Utf8ToWide(wide.data(), reinterpret_cast<const char*>(data + 8), int(size - 8), size - 8);
    WideString text(wide.data(), wide.data() + count);

    Text::Format second;
    second.fontName = "b";
    second.flags = Text::Format::FLAG_FONT_NAME | (data[2] & 0x42);
    second.color = Color{data[3], data[4], data[5], 255};
    second.spaceMode = data[7] % 4;
    size_t third = text.size() / 3;
    RichString rich(WideString(text.substr(0, third)), format);
    rich.AddRun(WideString(text.substr(third, third)), second).AddRun(WideString(text.substr(2 * third)), format);

    Text::Typesetter typesetter;
    Text::DrawBit* list = typesetter.Typeset(rich, box);
    CheckList(list, text.size() + 1);
    delete[] list;

    list = typesetter.TypesetPlain(text, a);
    CheckList(list, text.size() + 1);
    delete[] list;
    (void)Text::GetPlainWidth(text, b);
    return 0;
}
