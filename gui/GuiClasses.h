#pragma once
// The Lua classes of a screen's state, registered in one place so every screen gets the same set in the same
// order: "Screen", "Control", "TextBox", "TextLine", "Sprite", "Image", "TransformedSprite", "Rectangle".

#include "engine/system/Lua.h"

namespace Mivo {

class Graphic;

void RegisterGuiClasses(Vorn::Lua* lua);
// Pushes a graphic as its Lua class by type code (Image, Sprite, Rectangle, TransformedSprite); nil for the text
// graphics and for null.
void PushGraphicByType(lua_State* L, Graphic* graphic);

} // namespace Mivo
