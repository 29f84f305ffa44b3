#pragma once
// Mivo::Sprite: the plain image graphic: an image from the asset dictionary drawn at the graphic's position,
// optionally cut to a clip rectangle of its own (Lua "SetClipRect") or stretched over the whole target (layout
// "scale"). The image is shared with every user of the same asset name, so the sprite writes its alpha byte and,
// with its own clip rectangle, its clip right before each draw. Lua class "Sprite": "SetClipRect",
// "SetFrame", "SetImage".
//
// Layout values: "file" (asset name), "scale" (true/false), both honouring overrides.
// A sprite without an image draws nothing and measures 0 by 0. Same threading as the screen.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lunar.h"
#include "engine/system/XmlIt.h"
#include "gui/Graphic.h"

namespace Mivo {

class TreeBuilder;

class Sprite : public Graphic {
public:
    Sprite(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~Sprite() override;

    Vorn::Rect GetSize() override;
    void Render(Vorn::Surface* target, int alpha) override;
    void Update(float dt) override;
    int GetType() const override { return TYPE_SPRITE; }

    // The image of an asset name (null: none); the clip rectangle follows the new image's.
    void SetImage(const char* name);

    static const char className[];
    static const Vorn::Lunar<Sprite>::MethodEntry methods[];
    int SetClipRectLua(lua_State* L);
    int SetFrameLua(lua_State* L);
    int SetImageLua(lua_State* L);

    Vorn::SmartPtr<Vorn::Surface> image;
    bool stretch = false;
    Vorn::Rect clipRect;
    bool clipSet = false;
};

// Shared by the image graphics: the surface of an asset name from the global asset dictionary, or null.
Vorn::SmartPtr<Vorn::Surface> GetGuiSurface(const char* name);
// "SetFrame" of the sprites: frame n of an animated image; anything else (a still image, n out of range) is
// ignored.
void SetImageFrame(Vorn::Surface* image, double n);
// Lua number to int32, truncated toward zero and saturated.
int LuaToInt(double v);

} // namespace Mivo
