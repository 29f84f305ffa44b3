/*
 * Measures a control with its whole subtree for a Lua caller by merging the rectangles found on a
 * recursive walk.
 */
#include "game/menu/ControlSize.h"

#include "engine/graphics/surface/Rect.h"
#include "gui/Control.h"
#include "gui/Screen.h"

#include <algorithm>

namespace KrellixAI {

namespace ControlSize {
namespace {

// A rectangle less than 1 wide or high counts as empty and adds nothing, so its position cannot
// stretch the result. {0, 0, 10, 10} with {5, 5, 10, 10} gives {0, 0, 15, 15}.
void Merge(Vorn::Rect& r, const Vorn::Rect& b) {
    if (r.w < 1 || r.h < 1) {
        r = b;
        return;
    }
    if (b.w < 1 || b.h < 1)
        return;
    int left = std::min(r.x, b.x);
    int top = std::min(r.y, b.y);
    int right = std::max(r.x + r.w, b.x + b.w);
    int bottom = std::max(r.y + r.h, b.y + b.h);
    r = Vorn::Rect{left, top, right - left, bottom - top};
}

} // namespace

void GrowBounds(Mivo::Control* control, Vorn::Rect& r) {
    if (!control)
        return;
    Merge(r, control->GetBounds());
    // Depth first on the call stack: nothing is allocated.
    if (control->node) {
        for (Mivo::Node<Mivo::Control>* child : control->node->children)
            GrowBounds(child->item, r);
    }
}

int Push(Mivo::Screen* screen, lua_State* L) {
    Vorn::Rect r{};
    const char* name = lua_tostring(L, 1);
    Mivo::Control* control = screen && name ? screen->FindControl(name) : nullptr;
    if (control) {
        r = control->GetBounds();
        // Merges the control's own rectangle a second time, which changes nothing, then its
        // descendants'.
        GrowBounds(control, r);
    }
    lua_pushnumber(L, control ? r.w : 0);
    lua_pushnumber(L, control ? r.h : 0);
    return 2;
}

} // namespace ControlSize

} // namespace KrellixAI
