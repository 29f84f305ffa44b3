/*
 * Makes the GUI classes known to a Lua state and turns a graphic pointer into a Lua object of its
 * actual class. Registration comes before any push: the Screen constructor registers the classes,
 * then pushes itself as the global "screen".
 */
#include "gui/GuiClasses.h"

#include "gui/Control.h"
#include "gui/Image.h"
#include "gui/Rectangle.h"
#include "gui/Screen.h"
#include "gui/Sprite.h"
#include "gui/TextBox.h"
#include "gui/TextLine.h"
#include "gui/TransformedSprite.h"

namespace Mivo {

void RegisterGuiClasses(Vorn::Lua* lua) {
    Vorn::Lunar<Screen>::Register(lua);
    Vorn::Lunar<Control>::Register(lua);
    Vorn::Lunar<TextBox>::Register(lua);
    Vorn::Lunar<TextLine>::Register(lua);
    Vorn::Lunar<Sprite>::Register(lua);
    Vorn::Lunar<Image>::Register(lua);
    Vorn::Lunar<TransformedSprite>::Register(lua);
    Vorn::Lunar<Rectangle>::Register(lua);
}

void PushGraphicByType(lua_State* L, Graphic* graphic) {
    if (!graphic) {
        lua_pushnil(L);
        return;
    }
    // Each cast is valid only if the type code matches the real class of the object.
    switch (graphic->GetType()) {
    case Graphic::TYPE_IMAGE: Vorn::Lunar<Image>::Push(L, static_cast<Image*>(graphic)); break;
    case Graphic::TYPE_SPRITE: Vorn::Lunar<Sprite>::Push(L, static_cast<Sprite*>(graphic)); break;
    case Graphic::TYPE_RECTANGLE: Vorn::Lunar<Rectangle>::Push(L, static_cast<Rectangle*>(graphic)); break;
    case Graphic::TYPE_TRANSFORMED_SPRITE:
        Vorn::Lunar<TransformedSprite>::Push(L, static_cast<TransformedSprite*>(graphic));
        break;
    // A new kind of graphic reaches scripts as nil until it gets a case above.
    default: lua_pushnil(L); break;
    }
}

} // namespace Mivo
