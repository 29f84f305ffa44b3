// What the application gives the menus' Lua states: the constant globals and the control-size query.

#include "game/shell/KrellixAIApplication.h"

#include "gui/Control.h"
#include "gui/Screen.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace KrellixAI {
namespace {

void SetNumber(Vorn::Lua* lua, const char* name, double value) {
    lua_pushnumber(lua->GetState(), value);
    lua->SetGlobal(name);
}

void SetBoolean(Vorn::Lua* lua, const char* name, bool value) {
    lua_pushboolean(lua->GetState(), value);
    lua->SetGlobal(name);
}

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

void KrellixAIApplication::RegisterLuaGlobals(Vorn::Lua* lua) const {
    if (!lua || !lua->GetState())
        return;
    float background[2];
    BackgroundSizeFor(resolutionClass, background);
    SetNumber(lua, "GAME_SCALE", GameScaleFor(resolutionClass));
    SetNumber(lua, "SCREEN_WIDTH", displaySize[0]);
    SetNumber(lua, "SCREEN_HEIGHT", displaySize[1]);
    SetBoolean(lua, "LOW_VERTICAL_SPACE", lowVerticalSpace);
    SetNumber(lua, "BG_WIDTH", background[0]);
    SetNumber(lua, "BG_HEIGHT", background[1]);
    SetBoolean(lua, "IS_PLAYBOOK", true);
    SetBoolean(lua, "IS_ANDROID", false);
    SetBoolean(lua, "IS_TAPJOY_DISABLED", true);
    SetBoolean(lua, "IS_HEYZAP_DISABLED", true);
    SetBoolean(lua, "IS_MOREGAMES_DISABLED", true);
    SetBoolean(lua, "IS_RATEUS_DISABLED", true);
    SetBoolean(lua, "IS_VIDEO_AD_DISABLED", true);
    SetBoolean(lua, "IS_CASH_SHOP_DISABLED", false);
    SetBoolean(lua, "OPENFEINT_DISABLED", true);
    SetBoolean(lua, "TALVESH_BUILD", false);
    SetBoolean(lua, "AMAZON_BUILD", false);
}

void KrellixAIApplication::GetControlBounds(Mivo::Control* control, Vorn::Rect& r) {
    if (!control)
        return;
    Merge(r, control->GetBounds());
    // Depth first on the call stack: nothing is allocated.
    if (control->node) {
        for (Mivo::Node<Mivo::Control>* child : control->node->children)
            GetControlBounds(child->item, r);
    }
}

int KrellixAIApplication::GetControlSize(Mivo::Screen* screen, lua_State* L) {
    Vorn::Rect r{};
    const char* name = lua_tostring(L, 1);
    Mivo::Control* control = screen && name ? screen->FindControl(name) : nullptr;
    if (control) {
        r = control->GetBounds();
        GetControlBounds(control, r);
    }
    lua_pushnumber(L, control ? r.w : 0);
    lua_pushnumber(L, control ? r.h : 0);
    return 2;
}

} // namespace KrellixAI
