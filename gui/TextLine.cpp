/*
 * Keeps one string shown by several colour-text looks, of which the current one is measured,
 * coloured and drawn. The base constructor builds the representations; this one then drops those
 * of another type and gives the string to the rest. SetText and RefreshText write to every colour
 * text, so switching looks needs no further text update, whereas width and colour calls reach only
 * the current look. TextOf guards each access.
 */
#include "gui/TextLine.h"

#include "engine/base/Console.h"
#include "gui/ColorText.h"
#include "gui/Sprite.h"
#include "gui/TreeBuilder.h"

namespace Mivo {

namespace {

// Gives null for an empty tree, an empty node or another graphic type. The static_cast is valid
// only because of the type test, so go through here before using ColorText members.
ColorText* TextOf(Node<Graphic>* tree) {
    return tree && tree->item && tree->item->GetType() == Graphic::TYPE_COLOR_TEXT
               ? static_cast<ColorText*>(tree->item)
               : nullptr;
}

} // namespace

TextLine::TextLine(const Vorn::XmlIt& item, TreeBuilder& builder) : Control(item, builder) {
    if (builder.IsAborted())
        return;
    // Every look must be a colour text; others would be written to as one.
    for (auto it = representations.begin(); it != representations.end();) {
        if (it->second && !TextOf(it->second.Get())) {
            const char* name = item.GetAttribute("name");
            Vorn::ConsolePrint("%s: text line '%s': representation '%s' is not a ColorText; refused",
                               builder.file.c_str(), name ? name : "<anonymous>", it->first.c_str());
            // When the refused look is the current one, current is cleared as well, so it does not
            // go on holding a tree the map has dropped.
            if (currentName == it->first.c_str()) {
                current = nullptr;
                currentName = nullptr;
            }
            // erase returns the next entry, which is why the loop header does not advance the
            // iterator.
            it = representations.erase(it);
        } else {
            ++it;
        }
    }
    const char* value = Vorn::XmlIt(item, "text").GetText();
    text = value ? value : "";
    for (auto& entry : representations)
        if (ColorText* t = TextOf(entry.second.Get()))
            t->SetText(text.c_str(), false);
}

void TextLine::RefreshText() {
    for (auto& entry : representations)
        if (ColorText* t = TextOf(entry.second.Get()))
            t->SetText(text.c_str(), false);
}

void TextLine::SetText(const char* newText, bool raw) {
    const char* value = newText ? newText : "";
    if (text == value)
        return;
    text = value;
    for (auto& entry : representations)
        if (ColorText* t = TextOf(entry.second.Get()))
            t->SetText(text.c_str(), raw);
}

ColorText* TextLine::GetCurrentText() const {
    return TextOf(current.Get());
}

int TextLine::GetTextWidth() const {
    ColorText* t = GetCurrentText();
    return t ? t->naturalWidth : 0;
}

void TextLine::SetTextWidth(int w) {
    if (ColorText* t = GetCurrentText())
        t->SetWidth(w);
}

void TextLine::DrawCurrent(Vorn::Surface* target, Vorn::Rect clipRect) {
    Node<Graphic>* tree = current.Get();
    if (!tree || !target)
        return;
    Graphic* g = tree->item;
    float gx = g->GetAbsX(), gy = g->GetAbsY();
    // The control's position is added to the graphic only for this draw: a graphic at 5 in a
    // control at 100 draws at 105 and is then set back to 5.
    g->x = gx + GetAbsX();
    g->y = gy + GetAbsY();
    g->Render(target, GetDrawAlpha());
    g->x = gx;
    g->y = gy;
}

const char TextLine::className[] = "TextLine";

const Vorn::Lunar<TextLine>::MethodEntry TextLine::methods[] = {
    MIVO_CONTROL_METHODS(TextLine, GetHeight),
    {"SetText", &TextLine::SetTextLua},
    {"SetTextRaw", &TextLine::SetTextRawLua},
    {"SetColor", &TextLine::SetColorLua},
    {"GetTextWidth", &TextLine::GetTextWidthLua},
    {"SetTextWidth", &TextLine::SetTextWidthLua},
    {nullptr, nullptr},
};

int TextLine::SetTextLua(lua_State* L) {
    SetText(luaL_checkstring(L, 1), false);
    return 0;
}

int TextLine::SetTextRawLua(lua_State* L) {
    SetText(luaL_checkstring(L, 1), true);
    return 0;
}

int TextLine::SetColorLua(lua_State* L) {
    int r = LuaToInt(luaL_checknumber(L, 1));
    int g = LuaToInt(luaL_checknumber(L, 2));
    int b = LuaToInt(luaL_checknumber(L, 3));
    // Each channel keeps its low eight bits rather than being clamped: 256 becomes 0 and -1
    // becomes 255. Alpha is fixed at 255.
    if (ColorText* t = GetCurrentText())
        t->SetColor(uint8_t(r & 0xFF), uint8_t(g & 0xFF), uint8_t(b & 0xFF), 255);
    return 0;
}

int TextLine::GetTextWidthLua(lua_State* L) {
    lua_pushinteger(L, GetTextWidth());
    return 1;
}

int TextLine::SetTextWidthLua(lua_State* L) {
    SetTextWidth(LuaToInt(luaL_checknumber(L, 1)));
    return 0;
}

} // namespace Mivo
