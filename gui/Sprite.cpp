/*
 * Draws one shared image, either at the graphic's position or stretched over the target, and holds
 * the image and number helpers that other graphics use. The constructor or SetImage picks the
 * image and copies its clip rectangle; Render writes the sprite's alpha and any script-set clip
 * into the image just before the blit. The Lua methods convert their arguments and change the same
 * fields, so their effect shows at the next draw.
 */
#include "gui/Sprite.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "gui/MivoItem.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

namespace Mivo {

Vorn::SmartPtr<Vorn::Surface> GetGuiSurface(const char* name) {
    if (!name || !*name || !Vorn::g_assetDict)
        return nullptr;
    return Vorn::g_assetDict->Get<Vorn::Surface>(name);
}

void SetImageFrame(Vorn::Surface* image, double n) {
    auto* animated = dynamic_cast<Vorn::AnimatedSurface*>(image);
    if (!animated)
        return;
    // Truncated to an unsigned 32-bit value: a negative number gives frame 0.
    double frame = n < 0 || !(n == n) ? 0 : n;
    // Compared as doubles, before the cast, so a huge number never reaches int. With 5 frames, 4.9
    // selects frame 4 and 5 is ignored.
    if (frame >= double(animated->GetFrameCount()))
        return;
    animated->SetFrame(int(frame));
}

int LuaToInt(double v) {
    // NaN is the one value unequal to itself; it would pass both range tests below and make the
    // cast undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return int(-2147483647 - 1);
    return int(v);
}

Sprite::Sprite(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadGraphicCommon(this, item);
    Vorn::NarrowString file;
    ReadString(item, "file", builder, &file);
    if (!file.empty()) {
        image = GetGuiSurface(file.c_str());
        if (image)
            clipRect = image->clip;
    }
    ReadBool(item, "scale", builder, &stretch);
}

Sprite::~Sprite() {
    image = nullptr;
}

Vorn::Rect Sprite::GetSize() {
    return image ? Vorn::Rect{0, 0, image->width, image->height} : Vorn::Rect{};
}

void Sprite::Render(Vorn::Surface* target, int alpha) {
    if (!image)
        return;
    image->alpha = uint8_t(alpha);
    // The cut is made anew at each draw, so clipRect keeps the script's numbers even when they
    // exceed the image.
    if (clipSet)
        image->clip = CutToArea(clipRect, image->width, image->height);
    if (stretch)
        target->BlitStretched(image, image->clip);
    else
        target->Blit(GetAbsX(), GetAbsY(), image, image->clip);
}

void Sprite::Update(float dt) {
    if (image)
        image->Update(dt);
}

// This overwrites a rectangle from SetClipRect but leaves clipSet as it is, so a script that wants
// its own cut sets it again afterwards.
void Sprite::SetImage(const char* name) {
    image = GetGuiSurface(name);
    if (image)
        clipRect = image->clip;
}

const char Sprite::className[] = "Sprite";

const Vorn::Lunar<Sprite>::MethodEntry Sprite::methods[] = {
    {"SetClipRect", &Sprite::SetClipRectLua},
    {"SetFrame", &Sprite::SetFrameLua},
    {"SetImage", &Sprite::SetImageLua},
    {nullptr, nullptr},
};

int Sprite::SetClipRectLua(lua_State* L) {
    Vorn::Rect r{LuaToInt(luaL_checknumber(L, 1)), LuaToInt(luaL_checknumber(L, 2)),
                 LuaToInt(luaL_checknumber(L, 3)), LuaToInt(luaL_checknumber(L, 4))};
    // Stored only after all four arguments have been read, so a bad argument leaves the old clip
    // in place.
    clipRect = r;
    clipSet = true;
    return 0;
}

int Sprite::SetFrameLua(lua_State* L) {
    SetImageFrame(image, luaL_checknumber(L, 1));
    return 0;
}

int Sprite::SetImageLua(lua_State* L) {
    SetImage(luaL_checkstring(L, 1));
    return 0;
}

} // namespace Mivo
