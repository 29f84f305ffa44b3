#pragma once
// Mivo::TextBox: the control for running text in menus: a box of given width and height showing a column of
// text blocks (paragraphs laid out to the box width with one shared format: font, colour, alignment, optional
// shadow), stacked from the top, scrolled by a text position and clipped to the box. It draws its blocks itself;
// representations a script adds are not drawn. Lua class "TextBox": the control methods (with its own
// "GetHeight") and "GetTextHeight", "SetPosition", "SetText", "SetWidth", "SetHeight", "SetSize",
// "SetTextPosition", "GetTextPosition".
//
// Layout values (no overrides): the control's common values, "width", "height" (integers; Lua expressions
// with a screen; 0 when left out), "font", "color" (r, g, b, a), "align", "shadow" (presence), "text-blocks"
// (one "text" child per block; an empty one shows a space, "@@MAGIC_VERSION@@" the registry's
// "/application/version", or nothing when that key is missing). Same threading as the screen.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/Format.h"
#include "engine/graphics/text/ScreenText.h"
#include "gui/Control.h"

#include <vector>

namespace Mivo {

class TextBox : public Control {
public:
    struct TextBlock {
        Vorn::NarrowString id;
        Vorn::SmartPtr<Vorn::ScreenText> screenText;
    };

    TextBox(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~TextBox() override;

    Vorn::Rect GetSize() override;
    Vorn::Rect GetBounds() override;
    void Render(Vorn::Surface* target, Vorn::Rect clip) override;
    void Update(float) override {}
    void RefreshText() override;
    int GetType() const override { return TYPE_TEXT_BOX; }

    // Block index counts from 1; another index is ignored (false).
    bool SetText(int index, const char* id);
    void SetWidth(int w);
    void SetHeight(int h);
    void SetSize(int w, int h);

    static const char className[];
    static const Vorn::Lunar<TextBox>::MethodEntry methods[];
    int GetHeightLua(lua_State* L);
    int GetTextHeight(lua_State* L);
    int SetPositionLua(lua_State* L);
    int SetTextLua(lua_State* L);
    int SetWidthLua(lua_State* L);
    int SetHeightLua(lua_State* L);
    int SetSizeLua(lua_State* L);
    int SetTextPositionLua(lua_State* L);
    int GetTextPositionLua(lua_State* L);

    std::vector<TextBlock> blocks;
    uint32_t width = 0;
    uint32_t height = 0;
    int textHeight = 0;
    int textPosition = 0;
    Vorn::SmartPtr<Vorn::FontEx> font;
    Vorn::Text::Format format;
    bool shadow = false;

private:
    Vorn::SmartPtr<Vorn::ScreenText> Layout(const Vorn::NarrowString& id);
};

} // namespace Mivo
