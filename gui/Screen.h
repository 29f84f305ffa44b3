#pragma once
// Mivo::Screen: one GUI page: a tree of controls under a root control named "root", a Lua 5.1 state of its own
// in which the page's script runs, and a map from control names to controls. Its owner creates it, gives the
// script its objects, runs the script (which builds the tree with the control method "InsertFromXml"), and
// then calls Update and Render every frame and forwards every touch and key. The screen hands updates and input
// to the script's handlers in the global table "Screen" ("Update", "UpdateTexts", "OnTouchDown",
// "OnTouchMove", "OnTouchUp", "OnKeyDown", "OnKeyUp"); an event is consumed when its handler returns exactly one
// true value. Missing or failing handlers count as not consumed, and the Lua stack is left as it was.
//
// Lua classes of the state: "Screen", "Control", "TextBox", "TextLine", "Sprite", "Image",
// "TransformedSprite", "Rectangle"; the screen itself is the global "screen". Objects handed to Lua are never
// owned by Lua.
//
// Not thread-safe. A screen may be built and its script first run on a loader thread; afterwards only the main
// thread uses it. No two threads may walk GUI trees at the same time (NodePool.h).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "gui/Node.h"

#include <functional>
#include <map>
#include <vector>

namespace Mivo {

class Control;
class TreeBuilder;

class Screen : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    // Both arguments go to the Lua state (0 and null: the default allocator).
    explicit Screen(int luaHeapSize = 0, void* luaHeap = nullptr);
    ~Screen() override;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    void Render(Vorn::Surface* target);
    void Update(float dt);
    int UpdateTexts();                    // 0, or -1 when the script's "UpdateTexts" failed
    bool OnTouchDown(int x, int y, int id);
    bool OnTouchMove(int x, int y, int id);
    bool OnTouchUp(int x, int y, int id);
    bool OnKeyDown(unsigned key);
    bool OnKeyUp(unsigned key);

    // The topmost touchable control under the point (edges inclusive, clipping honoured), or null.
    Control* HitTest(int x, int y);
    Control* FindControl(const char* name) const;
    // Enters the control under its node's name unless the name is empty or taken.
    void RegisterControl(Control* control);
    void SetRepresentationAll(const char* name);
    // Unregisters every name of the control's subtree and deletes it. The root is refused. A build running on
    // this screen that is adding to that subtree is aborted first (a layout expression may remove its parent).
    void RemoveControl(Control* control);
    // The builds running on this screen (TreeBuilder adds and removes itself).
    void AddBuilder(TreeBuilder* builder);
    void RemoveBuilder(TreeBuilder* builder);

    // The tree as console lines, after "MIVO menu state dump".
    void DumpState();
    // One line per node (children last to first, two spaces per level); each line goes to sink.
    void DumpTree(Node<Control>* node, int depth, const std::function<void(const Vorn::NarrowString&)>& sink);

    Node<Control>* GetRoot() const { return root; }
    Vorn::Lua* GetLua() const { return lua.Get(); }
    const std::map<Vorn::NarrowString, Control*>& GetNames() const { return names; }

    // Detached controls wait here until attached again or removed; the screen deletes them at its end.
    void AdoptDetached(Node<Control>* node);
    void ReleaseDetached(Node<Control>* node);
    bool IsDetachedHere(const Node<Control>* node) const;

    // --- Lua class "Screen" (ScreenLua.cpp) -----------------------------------------------------------------
    static const char className[];
    static const Vorn::Lunar<Screen>::MethodEntry methods[];
    int GetControl(lua_State* L);
    int GetText(lua_State* L);
    int GetTouchableControl(lua_State* L);
    int RemoveControlLua(lua_State* L);
    int GetTime(lua_State* L);

private:
    // Calls the handler name with the screen and nargs pushed arguments; consumed by the one-true rule.
    bool CallEventHandler(const char* name, int nargs);
    // Pushes the screen and a touch (x, y, id) and calls the named handler.
    bool ForwardTouch(const char* handler, int x, int y, int id);
    void Unregister(Node<Control>* subtree);

    Node<Control>* root;
    Vorn::SmartPtr<Vorn::Lua> lua;
    std::map<Vorn::NarrowString, Control*> names;
    std::vector<Node<Control>*> detached;
    std::vector<TreeBuilder*> builders;
};

} // namespace Mivo
