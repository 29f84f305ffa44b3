/*
 * Draws one surface rotated and scaled, with its state filled first from layout values and later
 * changed by Lua scripts. The constructor and the script setters write the same plain fields, and
 * Render passes them to a single BlitRotated call, so a change shows at the next draw with nothing
 * to recompute. The clip rectangle has two sources: clipSet tells Render whether to keep the
 * script's rectangle or take the image's own again. An image is optional, so the drawing, updating
 * and measuring code tests for it first.
 */
#include "gui/TransformedSprite.h"

#include "gui/Sprite.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

namespace Mivo {

TransformedSprite::TransformedSprite(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadGraphicCommon(this, item);
    Vorn::NarrowString file;
    ReadString(item, "file", builder, &file);
    if (!file.empty())
        image = GetGuiSurface(file.c_str());
    ReadNumber(item, "angle", builder, &angle, true);
    ReadNumber(item, "xscale", builder, &xScale, true);
    ReadNumber(item, "yscale", builder, &yScale, true);
    float scale = 1.0f;
    // ReadNumber reports that the element is present, not that it was read, so the abort check
    // keeps the default 1 from overwriting both scales after a failed expression. With xscale 3,
    // yscale 4 and scale 2, both end as 2.
    if (ReadNumber(item, "scale", builder, &scale, true) && !builder.IsAborted())
        xScale = yScale = scale;
    ReadVector(item, "pivot", builder, &pivot, true);
}

TransformedSprite::~TransformedSprite() {
    image = nullptr;
}

// Measures the image before any transformation: a 100 by 50 surface at scale 2 still reports 100
// by 50.
Vorn::Rect TransformedSprite::GetSize() {
    return image ? Vorn::Rect{0, 0, image->width, image->height} : Vorn::Rect{};
}

void TransformedSprite::Render(Vorn::Surface* target, int alpha) {
    if (!image)
        return;
    // BlitRotated takes no alpha argument, so the value has to be on the surface before the call.
    image->alpha = uint8_t(alpha);
    // Taken again at each draw, because a rectangle kept from an earlier draw would hold the
    // picture on an old animation frame.
    if (!clipSet)
        clipRect = image->clip;
    target->BlitRotated(image, GetAbsX(), GetAbsY(), angle, Vector<float>(xScale, yScale), pivot, 0, clipRect);
}

void TransformedSprite::Update(float dt) {
    if (image)
        image->Update(dt);
}

const char TransformedSprite::className[] = "TransformedSprite";

const Vorn::Lunar<TransformedSprite>::MethodEntry TransformedSprite::methods[] = {
    {"SetAngle", &TransformedSprite::SetAngle},
    {"GetAngle", &TransformedSprite::GetAngle},
    {"SetScale", &TransformedSprite::SetScale},
    {"GetScale", &TransformedSprite::GetScale},
    {"SetPivot", &TransformedSprite::SetPivot},
    {"GetPivot", &TransformedSprite::GetPivot},
    {"SetImage", &TransformedSprite::SetImageLua},
    {"SetClipRect", &TransformedSprite::SetClipRectLua},
    {"SetFrame", &TransformedSprite::SetFrameLua},
    {"GetSize", &TransformedSprite::GetSizeLua},
    {nullptr, nullptr},
};

int TransformedSprite::SetAngle(lua_State* L) {
    angle = float(luaL_checknumber(L, 1));
    return 0;
}

int TransformedSprite::GetAngle(lua_State* L) {
    lua_pushnumber(L, angle);
    return 1;
}

int TransformedSprite::SetScale(lua_State* L) {
    float sx = float(luaL_checknumber(L, 1));
    // One argument scales both axes: 2 alone gives 2 and 2, while 2 and 0.5 stretch the width and
    // squash the height.
    float sy = lua_isnumber(L, 2) ? float(lua_tonumber(L, 2)) : sx;
    xScale = sx;
    yScale = sy;
    return 0;
}

int TransformedSprite::GetScale(lua_State* L) {
    lua_pushnumber(L, xScale);
    lua_pushnumber(L, yScale);
    return 2;
}

int TransformedSprite::SetPivot(lua_State* L) {
    // Both arguments are checked before the pivot is assigned; a bad second one raises a Lua error
    // and leaves the old pivot whole.
    float px = float(luaL_checknumber(L, 1));
    float py = float(luaL_checknumber(L, 2));
    pivot = Vector<float>(px, py);
    return 0;
}

int TransformedSprite::GetPivot(lua_State* L) {
    lua_pushnumber(L, pivot.x);
    lua_pushnumber(L, pivot.y);
    return 2;
}

int TransformedSprite::SetImageLua(lua_State* L) {
    image = GetGuiSurface(luaL_checkstring(L, 1));
    return 0;
}

int TransformedSprite::SetClipRectLua(lua_State* L) {
    Vorn::Rect r{LuaToInt(luaL_checknumber(L, 1)), LuaToInt(luaL_checknumber(L, 2)),
                 LuaToInt(luaL_checknumber(L, 3)), LuaToInt(luaL_checknumber(L, 4))};
    clipRect = r;
    // No method here clears this flag, so the script's rectangle stays in force even after
    // SetImage changes the surface.
    clipSet = true;
    return 0;
}

int TransformedSprite::SetFrameLua(lua_State* L) {
    SetImageFrame(image, luaL_checknumber(L, 1));
    return 0;
}

int TransformedSprite::GetSizeLua(lua_State* L) {
    Vorn::Rect r = GetSize();
    lua_pushinteger(L, r.w);
    lua_pushinteger(L, r.h);
    return 2;
}

} // namespace Mivo
