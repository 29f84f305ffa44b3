/*
 * Draws one string in one bitmap font and supplies the text and font lookups used by other text
 * controls. The constructor only fetches the font; SetText resolves the string and builds the
 * layout that GetSize measures and Render draws. A font assigned later reaches the layout only
 * with the next SetText.
 */
#include "gui/SimpleText.h"

#include "engine/application/AssetDict.h"
#include "engine/system/TextDict.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

namespace Mivo {

Vorn::WideString ResolveText(const Vorn::NarrowString& id) {
    if (Vorn::g_textDict)
        return Vorn::g_textDict->GetText(id);
    return Vorn::WideString(id);
}

Vorn::SmartPtr<Vorn::FontEx> GetGuiFont(const Vorn::NarrowString& name) {
    if (name.empty() || !Vorn::g_assetDict)
        return nullptr;
    return Vorn::g_assetDict->Get<Vorn::FontEx>(name);
}

SimpleText::SimpleText(const Vorn::XmlIt& item, TreeBuilder& builder) {
    Vorn::NarrowString fontName;
    ReadString(item, "font", builder, &fontName);
    font = GetGuiFont(fontName);
    ReadGraphicCommon(this, item);
}

// The layout is released before the font it was built from.
SimpleText::~SimpleText() {
    screenText = nullptr;
    font = nullptr;
}

Vorn::Rect SimpleText::GetSize() {
    return screenText ? Vorn::Rect{0, 0, screenText->width, screenText->height} : Vorn::Rect{};
}

void SimpleText::Render(Vorn::Surface* target, int alpha) {
    if (!font || !font->sheet || !screenText || !screenText->list)
        return;
    // The cast keeps the low eight bits, so alpha must lie in 0 to 255; 256 would draw as 0.
    font->sheet->alpha = uint8_t(alpha);
    screenText->Render(target, SaturateCoord(GetAbsX()), SaturateCoord(GetAbsY()), screenText->list);
}

void SimpleText::SetText(const char* newText, bool raw) {
    Vorn::NarrowString utf8(newText ? newText : "");
    text = raw ? Vorn::WideString(utf8) : ResolveText(utf8);
    screenText = font ? new Vorn::ScreenText(font.Get(), text) : nullptr;
}

int SimpleText::GetFontHeight() const {
    return font ? font->GetHeight() : 0;
}

} // namespace Mivo
