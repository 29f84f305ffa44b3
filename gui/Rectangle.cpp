/*
 * Reads a rectangle's size, fill and colour from a layout, lets scripts resize it, and draws it at
 * its rounded absolute position with the control's alpha mixed in.
 */
#include "gui/Rectangle.h"

#include "gui/MivoItem.h"
#include "gui/Sprite.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

namespace Mivo {

Rectangle::Rectangle(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadGraphicCommon(this, item);
    ReadInt(item, "width", builder, &width, true);
    // Once the builder is aborted nothing more is read, and the remaining fields keep their
    // defaults.
    if (builder.IsAborted())
        return;
    ReadInt(item, "height", builder, &height, true);
    if (builder.IsAborted())
        return;
    ReadBool(item, "filled", builder, &filled);
    ReadColor(item, "color", builder, &color);
}

void Rectangle::Render(Vorn::Surface* target, int alpha) {
    if (color.a == 0)
        return;
    float x = float(RoundCoord(GetAbsX())), y = float(RoundCoord(GetAbsY()));
    Vorn::Color c = color;
    // The product is taken in 64 bits so that a huge alpha cannot overflow it. Colour alpha 200
    // with control alpha 128 gives 25600 / 255 = 100.
    if (alpha != 255)
        c.a = uint8_t(int64_t(color.a) * alpha / 255);   // alphas are stored unclamped
    // The outline is shifted by half a unit: x 10 with width 20 runs from 10.5 to 30.5, while the
    // filled form covers 10 to 30.
    if (filled)
        target->FillRectangle(x, y, x + float(width), y + float(height), c);
    else
        target->DrawRectangle(x + 0.5f, y + 0.5f, x + float(width) + 0.5f, y + float(height) + 0.5f, c);
}

const char Rectangle::className[] = "Rectangle";

const Vorn::Lunar<Rectangle>::MethodEntry Rectangle::methods[] = {
    {"SetWidth", &Rectangle::SetWidthLua},
    {"SetHeight", &Rectangle::SetHeightLua},
    {nullptr, nullptr},
};

int Rectangle::SetWidthLua(lua_State* L) {
    width = LuaToInt(luaL_checknumber(L, 1));
    return 0;
}

int Rectangle::SetHeightLua(lua_State* L) {
    height = LuaToInt(luaL_checknumber(L, 1));
    return 0;
}

} // namespace Mivo
