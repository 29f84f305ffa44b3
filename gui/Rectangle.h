#pragma once
// Mivo::Rectangle: a solid or outlined rectangle of one colour: panels, frames, dimming layers, bars whose
// length a script changes. Lua class "Rectangle": "SetWidth", "SetHeight".
//
// Layout values: "width" and "height" (integers; Lua expressions when built with a screen), "filled"
// (true/false), "color" (children r, g, b, a). A layout that leaves them out gives 0 by 0, not filled, opaque
// black. Same threading as the screen.

#include "engine/graphics/surface/Color.h"
#include "engine/system/Lunar.h"
#include "engine/system/XmlIt.h"
#include "gui/Graphic.h"

namespace Mivo {

class TreeBuilder;

class Rectangle : public Graphic {
public:
    Rectangle(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~Rectangle() override = default;

    Vorn::Rect GetSize() override { return Vorn::Rect{0, 0, width, height}; }
    void Render(Vorn::Surface* target, int alpha) override;
    void Update(float) override {}
    int GetType() const override { return TYPE_RECTANGLE; }

    void SetWidth(int w) { width = w; }
    void SetHeight(int h) { height = h; }

    static const char className[];
    static const Vorn::Lunar<Rectangle>::MethodEntry methods[];
    int SetWidthLua(lua_State* L);
    int SetHeightLua(lua_State* L);

    int width = 0;
    int height = 0;
    bool filled = false;
    Vorn::Color color;
};

} // namespace Mivo
