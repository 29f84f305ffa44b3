// The Lua class "Control": the 29 methods every control class's method table begins with.
#include "gui/Control.h"

#include "gui/Graphic.h"
#include "gui/GuiClasses.h"
#include "gui/Screen.h"
#include "gui/TextBox.h"
#include "gui/TextLine.h"
#include "gui/TreeBuilder.h"

namespace Mivo {

const char Control::className[] = "Control";

const Vorn::Lunar<Control>::MethodEntry Control::methods[] = {
    MIVO_CONTROL_METHODS(Control, GetHeight),
    {nullptr, nullptr},
};

namespace {

// Lua numbers to integers: truncated toward zero, saturated to the int range.
int ToInt(double v) {
    // NaN is the one value that differs from itself. It has to be caught first: both range tests
    // below are false for it, so it would reach the cast, which is undefined for NaN.
    if (!(v == v))
        return 0;
    // The limit is exact as a double, so 2147483646.9 still takes the cast and gives 2147483646.
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return int(-2147483647 - 1);
    return int(v);
}

} // namespace

// Reads the global that the Screen constructor sets, so a script that assigns to "screen" changes
// what is found here. The value is popped again and the caller's stack indexes stay valid.
Screen* GetScreenOf(lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "screen");
    Screen* screen = Vorn::Lunar<Screen>::Check(L, -1);
    lua_pop(L, 1);
    return screen;
}

// The casts trust GetType, so a class may return one of these codes only if it really is, or
// derives from, that class. A type without a case of its own reaches scripts as a plain Control
// with the shared methods.
void PushControlByType(lua_State* L, Control* control) {
    if (!control) {
        lua_pushnil(L);
        return;
    }
    switch (control->GetType()) {
    case Control::TYPE_TEXT_BOX: Vorn::Lunar<TextBox>::Push(L, static_cast<TextBox*>(control)); break;
    case Control::TYPE_TEXT_LINE: Vorn::Lunar<TextLine>::Push(L, static_cast<TextLine*>(control)); break;
    default: Vorn::Lunar<Control>::Push(L, control); break;
    }
}

// A control without a node gives the same empty string as an anonymous one, so a script cannot
// tell them apart.
int Control::GetName(lua_State* L) {
    lua_pushstring(L, node ? node->name.c_str() : "");
    return 1;
}

int Control::GetVisibility(lua_State* L) {
    lua_pushboolean(L, IsVisible());
    return 1;
}

// While the lock is set the call is silently ignored. A call without an argument counts as false
// and hides the control. The lock guards this setter only, not C++ code that writes the field.
int Control::SetVisibility(lua_State* L) {
    if (!visibilityLock)
        visible = lua_toboolean(L, 1);
    return 0;
}

// Freezes the current value without changing it, so a script sets the visibility first and the
// lock second.
int Control::SetVisibilityLock(lua_State* L) {
    visibilityLock = lua_toboolean(L, 1);
    return 0;
}

int Control::GetX(lua_State* L) {
    lua_pushnumber(L, x);
    return 1;
}

int Control::GetAbsXLua(lua_State* L) {
    lua_pushnumber(L, GetAbsX());
    return 1;
}

// Fractions are kept, unlike in ShiftPos, but the number is narrowed to float: 16777217 is stored
// as 16777216.
int Control::SetX(lua_State* L) {
    x = float(luaL_checknumber(L, 1));
    return 0;
}

int Control::GetY(lua_State* L) {
    lua_pushnumber(L, y);
    return 1;
}

int Control::GetAbsYLua(lua_State* L) {
    lua_pushnumber(L, GetAbsY());
    return 1;
}

int Control::SetY(lua_State* L) {
    y = float(luaL_checknumber(L, 1));
    return 0;
}

int Control::GetAlpha(lua_State* L) {
    lua_pushinteger(L, GetEffectiveAlpha());
    return 1;
}

// The argument is checked before the lock, so a non-number raises an error even on a locked
// control. The value is truncated but not clamped: 127.9 stores 127 and 300 stores 300.
int Control::SetAlpha(lua_State* L) {
    int value = ToInt(luaL_checknumber(L, 1));
    if (!alphaLock)
        alpha = value;
    return 0;
}

int Control::SetAlphaLock(lua_State* L) {
    alphaLock = lua_toboolean(L, 1);
    return 0;
}

// Each step is truncated before it is added, so repeated shifts by 0.9 never move the control.
// Both arguments are checked before either is applied, so a bad second one leaves x unchanged.
int Control::ShiftPos(lua_State* L) {
    int dx = ToInt(luaL_checknumber(L, 1));
    int dy = ToInt(luaL_checknumber(L, 2));
    x += float(dx);
    y += float(dy);
    return 0;
}

int Control::GetSizeLua(lua_State* L) {
    Vorn::Rect r = GetSize();
    lua_pushinteger(L, r.w);
    lua_pushinteger(L, r.h);
    return 2;
}

int Control::GetWidth(lua_State* L) {
    lua_pushinteger(L, GetSize().w);
    return 1;
}

int Control::GetHeight(lua_State* L) {
    lua_pushinteger(L, GetSize().h);
    return 1;
}

int Control::SetRepresentationLua(lua_State* L) {
    SetRepresentation(luaL_checkstring(L, 1));
    return 0;
}

int Control::GetRepresentation(lua_State* L) {
    if (currentName)
        lua_pushstring(L, currentName);
    else
        lua_pushnil(L);
    return 1;
}

int Control::GetTouchable(lua_State* L) {
    lua_pushboolean(L, touchable);
    return 1;
}

int Control::SetTouchable(lua_State* L) {
    if (!touchableLock)
        touchable = lua_toboolean(L, 1);
    return 0;
}

int Control::SetTouchableLock(lua_State* L) {
    touchableLock = lua_toboolean(L, 1);
    return 0;
}

// The name is looked up among the graphics, not the child controls. Nil does not prove that
// nothing was found, since text graphics are pushed as nil too.
int Control::GetControl(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    PushGraphicByType(L, FindGraphic(name));
    return 1;
}

// Only the flag changes; x and y are not converted. A control at x 10 under a non-relative parent
// at 100 jumps from 110 to 10 when this is turned off.
int Control::SetRelative(lua_State* L) {
    relative = lua_toboolean(L, 1);
    return 0;
}

int Control::InsertFromXmlLua(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    bool ok;
    // Declared outside the block so that the copied message outlives the builder.
    Vorn::NarrowString error;
    {
        TreeBuilder builder(GetScreenOf(L), path);
        ok = InsertFromXml(builder, path, node);
        if (!ok)
            error = builder.GetError();
    }
    // Raised only once the builder and its documents are gone.
    if (!ok)
        return luaL_error(L, "%s", error.c_str());
    return 0;
}

int Control::InsertControl(lua_State* L) {
    const char* name = "";
    // Testing the type first lets nil, a missing argument or a table mean an anonymous control
    // instead of an error. A number is accepted as text: 7 becomes "7".
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        name = lua_tostring(L, 1);
    Control* control = new Control();
    // The node constructor sets control->node, where RegisterControl finds the name, so the node
    // must exist before the registration.
    Node<Control>* child = new Node<Control>(name, control);
    if (Screen* screen = GetScreenOf(L))
        screen->RegisterControl(control);
    // From here the parent node owns the child and deletes it with its own subtree; the Lua value
    // pushed next is only a handle.
    Node<Control>::AppendChild(node, child);
    Vorn::Lunar<Control>::Push(L, control);
    return 1;
}

int Control::AttachLua(lua_State* L) {
    Attach(Vorn::Lunar<Control>::Check(L, 1));
    return 0;
}

int Control::DetachLua(lua_State* L) {
    Detach();
    return 0;
}

int Control::AddRepresentationLua(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const char* path = luaL_checkstring(L, 2);
    // Stays null when the file gives no document. AddRepresentation is then still called with
    // null, and the script gets no error, unlike with InsertFromXmlLua.
    Node<Graphic>* tree = nullptr;
    {
        TreeBuilder builder(nullptr, path);
        OverrideSet none;
        builder.overrides = &none;
        Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path);
        if (document)
            tree = LoadRepresentationFile(builder, document.Get());
    }
    AddRepresentation(name, tree, true);
    return 0;
}

} // namespace Mivo
