#pragma once
// Mivo::Control: one node of a screen's control tree: a positioned, optionally clipped and optionally composited
// box whose look is one of several named representations, each a tree of graphics. A control has no behaviour
// of its own: scripts find it by name, move it, show or hide it, change its alpha or representation, lock these
// against later script changes, and re-arrange the tree through its Lua methods (class "Control"). Text boxes
// and text lines derive from it.
//
// Drawing rules: the absolute position adds parents' positions while relative; the effective alpha multiplies
// down the tree (alpha / 255 per level); clipping cuts to the bounds of every clipping ancestor; a compositing
// control draws its subtree into its own surface and that surface with its effective alpha.
//
// Ownership: a control belongs to its tree node, which the parent node owns (the root: the screen). A detached
// control belongs to the screen it was detached from until it is attached again or the screen ends. Lua userdata
// own nothing, and one whose control died answers "not a valid ... userdata" instead of reaching freed memory.
//
// Same threading as the screen: one thread at a time.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lunar.h"
#include "engine/system/XmlIt.h"
#include "gui/MivoItem.h"
#include "gui/Node.h"

#include <map>

namespace Mivo {

class Graphic;
class Screen;
class TreeBuilder;

class Control : public MivoItem<Control>, public Vorn::LunarObject {
public:
    enum Type { TYPE_CONTROL = 0, TYPE_TEXT_BOX = 1, TYPE_TEXT_LINE = 2 };
    using RepresentationMap = std::map<Vorn::NarrowString, Vorn::SmartPtr<Node<Graphic>>>;

    Control();
    // The layout constructor: common values, then the representations of the item (see TreeBuilder.h).
    Control(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~Control() override;

    Vorn::Rect GetSize() override;       // {round(x), round(y), w, h}
    Vorn::Rect GetBounds() override;     // {round(abs x), round(abs y), w, h}
    virtual void Render(Vorn::Surface* target, Vorn::Rect clip);
    virtual void Update(float dt);
    virtual void RefreshText() {}
    virtual void SetRepresentation(const char* name);   // an unknown name changes nothing
    virtual int GetType() const { return TYPE_CONTROL; }

    int GetEffectiveAlpha() const;
    Vorn::Rect GetClipRect(Vorn::Rect r) const;
    bool IsVisible() const;               // this control and every ancestor
    // Enters tree under name unless the name is taken (then the tree is deleted). With selectDefault, the
    // representation "default" becomes current when the map was empty before.
    void AddRepresentation(const char* name, Node<Graphic>* tree, bool selectDefault);
    const char* GetRepresentationName() const { return currentName; }
    Node<Graphic>* GetCurrentRepresentation() const { return current.Get(); }
    const RepresentationMap& GetRepresentations() const { return representations; }
    // The first graphic of that name in the current representation, in walk order.
    Graphic* FindGraphic(const char* name) const;

    // Tree edits. Attach refuses the screen's root and a control of its own subtree (a cycle); a control that
    // still has a parent is moved. Detach hands the control to its screen until it is attached again.
    bool Attach(Control* child);
    void Detach();

    // --- Lua class "Control" (ControlLua.cpp) ---------------------------------------------------------------
    static const char className[];
    static const Vorn::Lunar<Control>::MethodEntry methods[];
    int GetName(lua_State* L);
    int GetVisibility(lua_State* L);
    int SetVisibility(lua_State* L);
    int SetVisibilityLock(lua_State* L);
    int GetX(lua_State* L);
    int GetAbsXLua(lua_State* L);
    int SetX(lua_State* L);
    int GetY(lua_State* L);
    int GetAbsYLua(lua_State* L);
    int SetY(lua_State* L);
    int GetAlpha(lua_State* L);
    int SetAlpha(lua_State* L);
    int SetAlphaLock(lua_State* L);
    int ShiftPos(lua_State* L);
    int GetSizeLua(lua_State* L);
    int GetWidth(lua_State* L);
    int GetHeight(lua_State* L);
    int SetRepresentationLua(lua_State* L);
    int GetRepresentation(lua_State* L);
    int GetTouchable(lua_State* L);
    int SetTouchable(lua_State* L);
    int SetTouchableLock(lua_State* L);
    int GetControl(lua_State* L);
    int SetRelative(lua_State* L);
    int InsertFromXmlLua(lua_State* L);
    int InsertControl(lua_State* L);
    int AttachLua(lua_State* L);
    int DetachLua(lua_State* L);
    int AddRepresentationLua(lua_State* L);

    // The screen that owns this control: set on a screen's root and on detached controls (Screen.h).
    Screen* ownerScreen = nullptr;

protected:
    // The alpha of drawing step 2: 255 when every control up to the first compositing control drawing into its
    // own surface (or the root) is opaque, else the effective alpha.
    int GetDrawAlpha() const;
    void RenderRepresentation(Vorn::Surface* target, Vorn::Rect clip);
    void Composite(Vorn::Surface* target, Vorn::Rect clip);

    RepresentationMap representations;
    Vorn::SmartPtr<Node<Graphic>> current;
    const char* currentName = nullptr;
};

// The screen of a Lua state: its global "screen" when that is a Screen userdata, else null.
Screen* GetScreenOf(lua_State* L);
// Pushes a control as its own Lua class by type code ("TextBox", "TextLine", else "Control").
void PushControlByType(lua_State* L, Control* control);

} // namespace Mivo

// The 29 control methods, in the order every control class's method table begins with; heightMethod is the
// class's "GetHeight" (the text box has its own).
#define MIVO_CONTROL_METHODS(Class, heightMethod)                                                             \
    {"GetName", &Class::GetName}, {"GetVisibility", &Class::GetVisibility},                                  \
        {"SetVisibility", &Class::SetVisibility}, {"SetVisibilityLock", &Class::SetVisibilityLock},          \
        {"GetX", &Class::GetX}, {"GetAbsX", &Class::GetAbsXLua}, {"SetX", &Class::SetX},                      \
        {"GetY", &Class::GetY}, {"GetAbsY", &Class::GetAbsYLua}, {"SetY", &Class::SetY},                      \
        {"GetAlpha", &Class::GetAlpha}, {"SetAlpha", &Class::SetAlpha},                                      \
        {"SetAlphaLock", &Class::SetAlphaLock}, {"ShiftPos", &Class::ShiftPos},                              \
        {"GetSize", &Class::GetSizeLua}, {"GetWidth", &Class::GetWidth}, {"GetHeight", &Class::heightMethod}, \
        {"SetRepresentation", &Class::SetRepresentationLua}, {"GetRepresentation", &Class::GetRepresentation}, \
        {"GetTouchable", &Class::GetTouchable}, {"SetTouchable", &Class::SetTouchable},                      \
        {"SetTouchableLock", &Class::SetTouchableLock}, {"GetControl", &Class::GetControl},                  \
        {"SetRelative", &Class::SetRelative}, {"InsertFromXml", &Class::InsertFromXmlLua},                   \
        {"InsertControl", &Class::InsertControl}, {"Attach", &Class::AttachLua},                             \
        {"Detach", &Class::DetachLua}, {"AddRepresentation", &Class::AddRepresentationLua}
