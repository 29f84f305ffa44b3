/*
 * Lays out text blocks to the box width and draws the part of the column that the scroll position
 * brings into the box. The constructor reads the layout values, fills the shared format and the
 * block list, and then calls RefreshText, which lays out each block through Layout and adds up the
 * heights. The size setters run RefreshText again, while SetText lays out its one block. Render
 * only stacks the stored layouts, so a change to font, format or shadow needs a new layout before
 * it shows.
 */
#include "gui/TextBox.h"

#include "engine/system/Registry.h"
#include "gui/SimpleText.h"
#include "gui/Sprite.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

#include <cstring>

namespace Mivo {

TextBox::TextBox(const Vorn::XmlIt& item, TreeBuilder& builder) {
    // No override set applies to a text box.
    const OverrideSet* savedOverrides = builder.overrides;
    // The builder is shared with the rest of the build, so its set is only put aside here and must
    // be given back below.
    builder.overrides = nullptr;
    ReadControlCommon(this, item, builder);
    int w = 0, h = 0;
    // A width or height expression can run script that removes controls and aborts the build, so
    // the state is tested again before each read.
    if (!builder.IsAborted())
        ReadInt(item, "width", builder, &w, true);
    if (!builder.IsAborted())
        ReadInt(item, "height", builder, &h, true);
    // Restored ahead of the abort return, so the builder gets its set back on both paths. An
    // aborted box keeps zero size and no blocks.
    builder.overrides = savedOverrides;
    if (builder.IsAborted())
        return;
    // The fields are unsigned: without the test, a width of -1 would become 4294967295.
    width = uint32_t(w < 0 ? 0 : w);
    height = uint32_t(h < 0 ? 0 : h);

    Vorn::NarrowString fontName;
    Vorn::XmlIt(item, "font").GetText(fontName);
    font = GetGuiFont(fontName);
    format.fontSet = new Vorn::Text::FontSet;
    if (font)
        format.fontSet->AddFont("default", font.Get());
    // Must equal the name given to AddFont above, as the format refers to its font by name.
    format.fontName = "default";
    format.spaceMode = 3;
    format.flags = Vorn::Text::Format::FLAG_FONT_NAME | Vorn::Text::Format::FLAG_SPACE_MODE;

    Vorn::XmlIt colorElement(item, "color");
    if (colorElement.IsValid()) {
        Vorn::Color c;
        ReadColor(item, "color", builder, &c);
        format.color = c;
        format.flags |= Vorn::Text::Format::FLAG_COLOR;
    }
    Vorn::NarrowString alignText;
    Vorn::XmlIt(item, "align").GetText(alignText);
    // -1 stands for a missing or unknown word and leaves both the alignment and its flag
    // untouched. Note that right is 1 and center is 2.
    int alignValue = alignText == "left" ? 0 : alignText == "center" ? 2 : alignText == "right" ? 1 : -1;
    if (alignValue >= 0) {
        format.align = alignValue;
        format.flags |= Vorn::Text::Format::FLAG_ALIGN;
    }
    shadow = Vorn::XmlIt(item, "shadow").IsValid();

    Vorn::XmlIt textBlocks(item, "text-blocks");
    if (textBlocks.IsValid()) {
        for (Vorn::XmlIt t(textBlocks, "text"); t.IsValid(); t.Next()) {
            TextBlock block;
            const char* id = t.GetText();
            block.id = id && *id ? id : " ";
            if (block.id == "@@MAGIC_VERSION@@") {
                const char* version = nullptr;
                // The last test covers a lookup that succeeds but yields a null pointer, which
                // must not reach the string assignment.
                if (!Vorn::g_registry || !Vorn::g_registry->TryGetString("/application/version", &version) ||
                    !version)
                    version = "";
                block.id = version;
            }
            blocks.push_back(block);
        }
    }
    // Comes last because Layout reads the width, font, format and shadow set above.
    RefreshText();
    clip = true;
}

TextBox::~TextBox() {
    blocks.clear();
}

// Returns null without a font; such a block then adds no height and is passed over by Render.
Vorn::SmartPtr<Vorn::ScreenText> TextBox::Layout(const Vorn::NarrowString& id) {
    if (!font)
        return nullptr;
    int size[2] = {int(width), 0};
    Vorn::SmartPtr<Vorn::ScreenText> laidOut = new Vorn::ScreenText(format, ResolveText(id), size);
    laidOut->shadow = shadow;
    return laidOut;
}

void TextBox::RefreshText() {
    // Summed in 64 bits, so many tall blocks cannot overflow before the total is saturated to int.
    int64_t total = 0;
    for (TextBlock& block : blocks) {
        block.screenText = Layout(block.id);
        if (block.screenText)
            total += block.screenText->height;
    }
    textHeight = SaturateInt(total);
}

bool TextBox::SetText(int index, const char* id) {
    // The lower bound is tested first, so a negative index never reaches the unsigned cast. With 3
    // blocks, 1 to 3 map to elements 0 to 2.
    if (index < 1 || size_t(index) > blocks.size())
        return false;
    TextBlock& block = blocks[size_t(index) - 1];
    block.id = id ? id : "";
    block.screenText = Layout(block.id);
    return true;
}

void TextBox::SetWidth(int w) {
    width = uint32_t(w < 0 ? 0 : w);
    RefreshText();
}

void TextBox::SetHeight(int h) {
    height = uint32_t(h < 0 ? 0 : h);
    RefreshText();
}

void TextBox::SetSize(int w, int h) {
    width = uint32_t(w < 0 ? 0 : w);
    height = uint32_t(h < 0 ? 0 : h);
    RefreshText();
}

Vorn::Rect TextBox::GetSize() {
    return Vorn::Rect{0, 0, int(width), int(height)};
}

Vorn::Rect TextBox::GetBounds() {
    return Vorn::Rect{SaturateCoord(GetAbsX()), SaturateCoord(GetAbsY()), int(width), int(height)};
}

void TextBox::Render(Vorn::Surface* target, Vorn::Rect clipRect) {
    int drawAlpha = GetDrawAlpha();
    if (drawAlpha == 0)
        return;
    if (font && font->sheet)
        font->sheet->alpha = uint8_t(drawAlpha);
    int ax = SaturateCoord(GetAbsX()), ay = SaturateCoord(GetAbsY());
    target->clip = CutToArea(GetClipRect(clipRect), target->width, target->height);
    // In 64 bits: the text position and the heights are script values.
    int64_t y = int64_t(ay) - textPosition;
    // Example: a box at y 100 with height 50, scrolled by 30, starts its column at 70. Blocks of
    // height 20, 40 and 30 then cover 70-90, 90-130 and 130-160: the first is skipped, the other
    // two are drawn and the clip set above cuts them at the box edges.
    for (const TextBlock& block : blocks) {
        if (!block.screenText)
            continue;
        int64_t h = block.screenText->height;
        // Blocks wholly above or below the target show nothing; skipping them keeps y in the int range.
        bool onTarget = y + h > 0 && y < target->height;
        if (ay < y + h && y < int64_t(ay) + height && onTarget && block.screenText->list)
            block.screenText->Render(target, ax, int(y), block.screenText->list);
        // Skipped blocks advance y too, so those below keep their place.
        y += h;
    }
}

const char TextBox::className[] = "TextBox";

const Vorn::Lunar<TextBox>::MethodEntry TextBox::methods[] = {
    MIVO_CONTROL_METHODS(TextBox, GetHeightLua),
    {"GetTextHeight", &TextBox::GetTextHeight},
    {"SetPosition", &TextBox::SetPositionLua},
    {"SetText", &TextBox::SetTextLua},
    {"SetWidth", &TextBox::SetWidthLua},
    {"SetHeight", &TextBox::SetHeightLua},
    {"SetSize", &TextBox::SetSizeLua},
    {"SetTextPosition", &TextBox::SetTextPositionLua},
    {"GetTextPosition", &TextBox::GetTextPositionLua},
    {nullptr, nullptr},
};

int TextBox::GetHeightLua(lua_State* L) {
    lua_pushinteger(L, int(height));
    return 1;
}

int TextBox::GetTextHeight(lua_State* L) {
    lua_pushinteger(L, textHeight);
    return 1;
}

// Writes the same field as "SetTextPosition": it scrolls the text and does not move the box.
int TextBox::SetPositionLua(lua_State* L) {
    textPosition = LuaToInt(luaL_checknumber(L, 1));
    return 0;
}

int TextBox::SetTextLua(lua_State* L) {
    int index = LuaToInt(luaL_checknumber(L, 1));
    const char* id = luaL_checkstring(L, 2);
    SetText(index, id);
    return 0;
}

int TextBox::SetWidthLua(lua_State* L) {
    SetWidth(LuaToInt(luaL_checknumber(L, 1)));
    return 0;
}

int TextBox::SetHeightLua(lua_State* L) {
    SetHeight(LuaToInt(luaL_checknumber(L, 1)));
    return 0;
}

int TextBox::SetSizeLua(lua_State* L) {
    int w = LuaToInt(luaL_checknumber(L, 1));
    int h = LuaToInt(luaL_checknumber(L, 2));
    // Both sizes are set in one call, so the blocks are laid out once rather than twice.
    SetSize(w, h);
    return 0;
}

int TextBox::SetTextPositionLua(lua_State* L) {
    textPosition = LuaToInt(luaL_checknumber(L, 1));
    return 0;
}

int TextBox::GetTextPositionLua(lua_State* L) {
    lua_pushinteger(L, textPosition);
    return 1;
}

} // namespace Mivo
