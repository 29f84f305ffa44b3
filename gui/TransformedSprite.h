#pragma once
// Mivo::TransformedSprite: an image turned and scaled about a pivot point (dials, needles, spinning or pulsing
// menu pieces). The pivot point of the drawn rectangle lands on the graphic's position; the picture is scaled
// about it first, then turned. Without a clip rectangle of its own (Lua "SetClipRect") it draws the image's
// current clip rectangle, following an animation's frames. Lua class "TransformedSprite".
//
// Layout values: "file", "angle" (radians), "xscale", "yscale", "scale" (both; wins over the two), "pivot"
// (children x, y); the numbers are Lua expressions when built with a screen. Without an image it draws nothing
// and measures 0 by 0. Same threading as the screen.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lunar.h"
#include "engine/system/XmlIt.h"
#include "gui/Graphic.h"

namespace Mivo {

class TreeBuilder;

class TransformedSprite : public Graphic {
public:
    TransformedSprite(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~TransformedSprite() override;

    Vorn::Rect GetSize() override;
    void Render(Vorn::Surface* target, int alpha) override;
    void Update(float dt) override;
    int GetType() const override { return TYPE_TRANSFORMED_SPRITE; }

    static const char className[];
    static const Vorn::Lunar<TransformedSprite>::MethodEntry methods[];
    int SetAngle(lua_State* L);
    int GetAngle(lua_State* L);
    int SetScale(lua_State* L);
    int GetScale(lua_State* L);
    int SetPivot(lua_State* L);
    int GetPivot(lua_State* L);
    int SetImageLua(lua_State* L);
    int SetClipRectLua(lua_State* L);
    int SetFrameLua(lua_State* L);
    int GetSizeLua(lua_State* L);

    Vorn::SmartPtr<Vorn::Surface> image;
    float angle = 0;
    float xScale = 1.0f;
    float yScale = 1.0f;
    Vector<float> pivot;
    Vorn::Rect clipRect;
    bool clipSet = false;
};

} // namespace Mivo
