/*
 * Keeps a text with its box, colour and alignment, and turns them into a ready laid-out
 * screenText. The constructor reads the layout values and the setters change one of them; both end
 * in Rebuild, which replaces screenText as a whole. A field written directly, such as height or
 * shadow, therefore shows only after the next Rebuild.
 */
#include "gui/ColorText.h"

#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/Format.h"
#include "engine/graphics/text/Typesetter.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

#include <cstring>

namespace Mivo {

ColorText::ColorText(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadGraphicCommon(this, item);
    ReadInt(item, "width", builder, &width, true);
    if (builder.IsAborted())
        return;
    ReadInt(item, "height", builder, &height, true);
    if (builder.IsAborted())
        return;
    ReadBool(item, "shadow", builder, &shadow);
    ReadColor(item, "color", builder, &color);
    Vorn::NarrowString value;
    if (ReadString(item, "text", builder, &value))
        text = Vorn::WideString(value);
    Vorn::NarrowString alignText, valignText, fontName;
    ReadString(item, "align", builder, &alignText);
    // The codes differ by axis: center is 2 here but 1 for valign. An unknown word keeps the
    // default 0.
    if (alignText == "left")
        align = 0;
    else if (alignText == "center")
        align = 2;
    else if (alignText == "right")
        align = 1;
    ReadString(item, "valign", builder, &valignText);
    if (valignText == "top")
        valign = 0;
    else if (valignText == "center")
        valign = 1;
    else if (valignText == "bottom")
        valign = 2;
    ReadString(item, "font", builder, &fontName);
    font = GetGuiFont(fontName);
    // Comes last because it resolves the text read above as an identifier and lays it out, which
    // needs the font, colour and alignment in place.
    SetTextId(Vorn::NarrowString(text).c_str());
}

void ColorText::SetText(const char* utf8, bool raw) {
    Vorn::NarrowString bytes(utf8 ? utf8 : "");
    // Raw text is shown as given; otherwise it passes through ResolveText first.
    text = raw ? Vorn::WideString(bytes) : ResolveText(bytes);
    Rebuild();
}

void ColorText::SetText(const Vorn::WideString& wide, bool raw) {
    text = raw ? wide : ResolveText(Vorn::NarrowString(wide));
    Rebuild();
}

void ColorText::SetTextId(const char* id) {
    text = ResolveText(id ? id : "");
    Rebuild();
}

void ColorText::SetWidth(int w) {
    width = w;
    Rebuild();
}

void ColorText::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    color = Vorn::Color{r, g, b, a};
    Rebuild();
}

void ColorText::Rebuild() {
    // Without a font nothing can be laid out, so the old layout is dropped too.
    if (!font) {
        naturalWidth = 0;
        screenText = nullptr;
        return;
    }
    Vorn::SmartPtr<Vorn::Text::FontSet> fonts = new Vorn::Text::FontSet;
    fonts->AddFont("default", font.Get());
    Vorn::Text::Format format;
    format.fontSet = fonts;
    format.fontName = "default";
    format.color = color;
    format.align = align;
    format.spaceMode = 2;
    format.valign = valign;
    format.flags = Vorn::Text::Format::FLAG_FONT_NAME | Vorn::Text::Format::FLAG_COLOR |
                   Vorn::Text::Format::FLAG_ALIGN | Vorn::Text::Format::FLAG_SPACE_MODE |
                   Vorn::Text::Format::FLAG_VALIGN;

    // A separate pass from text and font alone, so naturalWidth does not depend on the box width
    // or alignment. The returned array is freed here.
    Vorn::Text::Typesetter typesetter;
    Vorn::Text::DrawBit* plain = typesetter.TypesetPlain(text, font.Get());
    naturalWidth = Vorn::Text::GetDrawListWidth(plain);
    delete[] plain;

    int size[2] = {width, height};
    Vorn::SmartPtr<Vorn::ScreenText> laidOut = new Vorn::ScreenText(format, text, size);
    laidOut->shadow = shadow;
    screenText = laidOut;
}

} // namespace Mivo
