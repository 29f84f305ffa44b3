#pragma once
// The menus' "GetControlSize" Lua method (main menu, loading screen, in-game menu): the width and height of a
// named control together with its descendants. The thread of the screen's Lua state.

extern "C" {
#include <lua.h>
}

namespace Mivo {
class Control;
class Screen;
}
namespace Vorn {
struct Rect;
}

namespace KrellixAI {

namespace ControlSize {

// Pushes the width and height of the control named by argument 1 (0 and 0 for no such control or no screen).
int Push(Mivo::Screen* screen, lua_State* L);
// Grows r to cover the control's rectangle and its descendants'.
void GrowBounds(Mivo::Control* control, Vorn::Rect& r);

} // namespace ControlSize

} // namespace KrellixAI
