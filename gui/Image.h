#pragma once
// Mivo::Image: a picture a script chooses at run time (Lua "SetImage"), drawn at the graphic's position or
// centred on it (layout "center"). The layout gives it no picture; until "SetImage" it draws nothing and
// measures 0 by 0. It never advances an animated picture itself. Same threading as the screen.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lunar.h"
#include "engine/system/XmlIt.h"
#include "gui/Graphic.h"

namespace Mivo {

class TreeBuilder;

class Image : public Graphic {
public:
    Image(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~Image() override;

    Vorn::Rect GetSize() override;
    void Render(Vorn::Surface* target, int alpha) override;
    void Update(float) override {}
    int GetType() const override { return TYPE_IMAGE; }

    static const char className[];
    static const Vorn::Lunar<Image>::MethodEntry methods[];
    int SetImageLua(lua_State* L);

    Vorn::SmartPtr<Vorn::Surface> image;
    bool center = false;
};

} // namespace Mivo
