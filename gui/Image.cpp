/*
 * Holds a picture looked up by the name a script passes, and blits it at the absolute position
 * computed anew for each draw.
 */
#include "gui/Image.h"

#include "gui/Sprite.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

namespace Mivo {

Image::Image(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadGraphicCommon(this, item);
    ReadBool(item, "center", builder, &center);
}

Image::~Image() {
    image = nullptr;
}

Vorn::Rect Image::GetSize() {
    return image ? Vorn::Rect{0, 0, image->width, image->height} : Vorn::Rect{};
}

void Image::Render(Vorn::Surface* target, int alpha) {
    if (!image)
        return;
    // Only the low eight bits are kept, so 256 would draw as 0.
    image->alpha = uint8_t(alpha);
    float x = GetAbsX(), y = GetAbsY();
    if (center) {
        // Integer halves keep the shift whole: a picture 15 wide moves left by 7.
        x -= float(image->width / 2);
        y -= float(image->height / 2);
    }
    target->Blit(x, y, image, image->clip);
}

const char Image::className[] = "Image";

const Vorn::Lunar<Image>::MethodEntry Image::methods[] = {
    {"SetImage", &Image::SetImageLua},
    {nullptr, nullptr},
};

int Image::SetImageLua(lua_State* L) {
    image = GetGuiSurface(luaL_checkstring(L, 1));
    return 0;
}

} // namespace Mivo
