/*
 * Runs a tree of controls together with a Lua state: input goes to Lua handlers on the screen
 * object, while drawing, updating and hit testing walk the tree and skip invisible subtrees. An
 * index of names serves lookups and has to follow the tree, so names leave it before their nodes
 * are deleted. Trees taken out of the main one are held in a separate list and deleted with the
 * screen. Layout builders are listed too, so that removing a control can stop a build that still
 * points into it.
 */
#include "gui/Screen.h"

#include "engine/base/Console.h"
#include "gui/Control.h"
#include "gui/GuiClasses.h"
#include "gui/NodePool.h"
#include "gui/TreeBuilder.h"

#include <algorithm>

namespace Mivo {

Screen::Screen(int luaHeapSize, void* luaHeap) {
    Control* rootControl = new Control();
    // The topmost control of a tree carries the owner; AdoptDetached marks detached trees the same
    // way.
    rootControl->ownerScreen = this;
    root = new Node<Control>("root", rootControl);

    lua = new Vorn::Lua(luaHeapSize, luaHeap);
    lua->OpenLibs(Vorn::Lua::kLibBase);
    lua->OpenLibs(Vorn::Lua::kLibTable);
    lua->OpenLibs(Vorn::Lua::kLibString);
    RegisterGuiClasses(lua.Get());
    // Without a Lua state the screen still has its tree, and the event methods return false.
    if (lua_State* L = lua->GetState()) {
        Vorn::Lunar<Screen>::Push(L, this);
        lua->SetGlobal("screen");
    }
    RegisterControl(rootControl);
}

Screen::~Screen() {
    // The trees go before the Lua state is released, so the state still exists while the controls
    // are destroyed.
    delete root;
    for (Node<Control>* node : detached)
        delete node;
    detached.clear();
    names.clear();
    lua = nullptr;
}

void Screen::Render(Vorn::Surface* target) {
    if (!target)
        return;
    // Every control is given this same starting clip, whatever an earlier one left in
    // target->clip.
    const Vorn::Rect saved = target->clip;
    WalkNodes(root, [](Node<Control>* n) { return n->item->visible; },
              [&](Node<Control>* n) {
                  n->item->Render(target, saved);
                  // A compositing control draws its own subtree into its own surface.
                  return !n->item->compositing;
              });
    // The clip is not put back exactly but cut to the surface: (-10, 0, 100, 50) on an 80 by 60
    // surface becomes (0, 0, 80, 50).
    target->clip = CutToArea(saved, target->width, target->height);
}

void Screen::Update(float dt) {
    if (lua_State* L = lua->GetState()) {
        int top = lua_gettop(L);
        Vorn::Lunar<Screen>::Push(L, this);
        lua_pushnumber(L, dt);
        Vorn::Lunar<Screen>::CallMethod(L, "Update", 1, 0);
        lua_settop(L, top);
    }
    // The script has run by now, so its changes count in this walk. Children are tested for
    // visibility only after their parent's Update, so a parent can still hide or show them in
    // time.
    WalkNodes(root, [](Node<Control>* n) { return n->item->visible; },
              [&](Node<Control>* n) {
                  n->item->Update(dt);
                  return true;
              });
}

int Screen::UpdateTexts() {
    // Reaches controls through the name index, so anonymous ones are not refreshed here. This
    // happens even when there is no Lua state and the result is -1.
    for (auto& entry : names)
        entry.second->RefreshText();
    lua_State* L = lua->GetState();
    if (!L)
        return -1;
    int top = lua_gettop(L);
    Vorn::Lunar<Screen>::Push(L, this);
    int result = Vorn::Lunar<Screen>::CallMethod(L, "UpdateTexts", 0, 0);
    lua_settop(L, top);
    return result < 0 ? -1 : 0;
}

// Expects the screen object and then nargs arguments on top of the stack, and a valid state. With
// three arguments on an otherwise empty stack the top is 4, so it is reset to 4 - 3 - 1 = 0.
bool Screen::CallEventHandler(const char* name, int nargs) {
    lua_State* L = lua->GetState();
    int top = lua_gettop(L) - nargs - 1;
    int results = Vorn::Lunar<Screen>::CallMethod(L, name, nargs, LUA_MULTRET);
    // Only a single true result consumes the event; a handler that returns two values does not.
    // The number 0 counts as true in Lua.
    bool consumed = results == 1 && lua_toboolean(L, -1);
    // Whatever the call left (its results or its message) goes, so the stack is as before the push.
    lua_settop(L, top);
    return consumed;
}

bool Screen::ForwardTouch(const char* handler, int x, int y, int id) {
    lua_State* L = lua->GetState();
    if (!L)
        return false;
    Vorn::Lunar<Screen>::Push(L, this);
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    lua_pushnumber(L, id);
    return CallEventHandler(handler, 3);
}

bool Screen::OnTouchDown(int x, int y, int id) { return ForwardTouch("OnTouchDown", x, y, id); }

bool Screen::OnTouchMove(int x, int y, int id) { return ForwardTouch("OnTouchMove", x, y, id); }

bool Screen::OnTouchUp(int x, int y, int id) { return ForwardTouch("OnTouchUp", x, y, id); }

bool Screen::OnKeyDown(unsigned key) {
    lua_State* L = lua->GetState();
    if (!L)
        return false;
    Vorn::Lunar<Screen>::Push(L, this);
    lua_pushnumber(L, key);
    return CallEventHandler("OnKeyDown", 1);
}

bool Screen::OnKeyUp(unsigned key) {
    lua_State* L = lua->GetState();
    if (!L)
        return false;
    Vorn::Lunar<Screen>::Push(L, this);
    lua_pushnumber(L, key);
    return CallEventHandler("OnKeyUp", 1);
}

// Uses the same walk order as Render and lets later hits replace earlier ones, so the control
// drawn last wins: a child over its parent, and the first sibling in the list over the later ones.
Control* Screen::HitTest(int x, int y) {
    if (!root->item->visible)
        return nullptr;
    Control* result = nullptr;
    WalkNodes(root, [](Node<Control>* n) { return n->item->visible; },
              [&](Node<Control>* n) {
                  Control* c = n->item;
                  // A miss does not end the branch: children of an untouchable control, or
                  // children lying outside their parent's bounds, can still be hit.
                  if (!c->touchable)
                      return true;
                  Vorn::Rect b = c->GetBounds();
                  if (!HoldsPoint(b, x, y))
                      return true;
                  // The starting area just reaches past the point: (5, 7) gives 6 by 8. The sum is
                  // made in 64 bits because x + 1 would overflow at the largest int.
                  Vorn::Rect r = c->GetClipRect(Vorn::Rect{0, 0, SaturateInt(int64_t(x) + 1), SaturateInt(int64_t(y) + 1)});
                  if (HoldsPoint(r, x, y))
                      result = c;
                  return true;
              });
    return result;
}

Control* Screen::FindControl(const char* name) const {
    if (!name)
        return nullptr;
    auto it = names.find(name);
    return it == names.end() ? nullptr : it->second;
}

void Screen::RegisterControl(Control* control) {
    // Anonymous controls stay out of the index, so SetRepresentationAll and UpdateTexts pass them
    // by as well.
    if (!control || !control->node || control->node->name.empty())
        return;
    names.emplace(control->node->name, control);
}

void Screen::SetRepresentationAll(const char* name) {
    for (auto& entry : names)
        entry.second->SetRepresentation(name);
}

// Walks invisible nodes too, and must run while the subtree is still alive.
void Screen::Unregister(Node<Control>* subtree) {
    WalkNodes(subtree, [](Node<Control>*) { return true; },
              [&](Node<Control>* n) {
                  if (!n->name.empty())
                      names.erase(n->name);
                  return true;
              });
}

void Screen::RemoveControl(Control* control) {
    if (!control || !control->node)
        return;
    Node<Control>* node = control->node;
    // The root cannot be removed; it lives until the destructor.
    if (node == root)
        return;
    if (!node->parent && !IsDetachedHere(node))
        return;   // a control this screen does not own
    // A builder working inside this subtree would be left with a dangling node, so it is aborted
    // first, while the node's name can still be read for the message.
    for (TreeBuilder* builder : builders)
        if (builder->IsBuildingInto(node))
            builder->Abort(builder->file + ": item '" + node->name + "' was removed while its layout was being built");
    Unregister(node);
    // The node's destructor does not touch its parent or the detached list, so either would keep a
    // dangling pointer if the node were not taken out here.
    if (node->parent)
        node->Unlink();
    else
        ReleaseDetached(node);
    delete node;
}

void Screen::AddBuilder(TreeBuilder* builder) {
    builders.push_back(builder);
}

void Screen::RemoveBuilder(TreeBuilder* builder) {
    auto it = std::find(builders.begin(), builders.end(), builder);
    if (it != builders.end())
        builders.erase(it);
}

// Takes over ownership of the node. The caller must have unlinked it already, or both its parent
// and this list would delete it; the duplicate test prevents a second deletion from the list
// itself.
void Screen::AdoptDetached(Node<Control>* node) {
    if (!node || IsDetachedHere(node))
        return;
    node->item->ownerScreen = this;
    detached.push_back(node);
}

// Gives ownership back to the caller, who must attach or delete the node.
void Screen::ReleaseDetached(Node<Control>* node) {
    auto it = std::find(detached.begin(), detached.end(), node);
    if (it == detached.end())
        return;
    detached.erase(it);
    node->item->ownerScreen = nullptr;
}

// Matches only the top node of a detached tree; a node deeper inside gives false.
bool Screen::IsDetachedHere(const Node<Control>* node) const {
    return std::find(detached.begin(), detached.end(), node) != detached.end();
}

void Screen::DumpState() {
    Vorn::ConsolePrint("MIVO menu state dump");
    DumpTree(root, 0, [](const Vorn::NarrowString& line) { Vorn::ConsolePrint("%s", line.c_str()); });
}

namespace {

// Components that should be dark are passed as 1, not 0, since a zero byte would end the line when
// DumpState prints it through c_str().
void AppendGroup(Vorn::NarrowString& line, int r, int g, int b, char c) {
    line += '\x01';
    line += char(r);
    line += char(g);
    line += char(b);
    line += c;
}

} // namespace

void Screen::DumpTree(Node<Control>* start, int startDepth,
                      const std::function<void(const Vorn::NarrowString&)>& sink) {
    if (!start)
        return;
    // Iterative, so a deep tree cannot exhaust the stack: pending nodes with their depths; pushing the
    // children in list order makes the last child come out first.
    std::vector<std::pair<Node<Control>*, int>> pending{{start, startDepth}};
    while (!pending.empty()) {
        // Copies the pair, because pop_back destroys the entry on the next line.
        auto [node, depth] = pending.back();
        pending.pop_back();
        Control* c = node->item;
        bool shown = c->IsVisible();
        int alpha = c->GetEffectiveAlpha();
        Vorn::NarrowString line;
        AppendGroup(line, 192, 1, 1, c->visibilityLock ? 'v' : '-');
        AppendGroup(line, 255, 1, 1, shown ? 'V' : '-');
        AppendGroup(line, 1, 192, 1, c->alphaLock ? 'a' : '-');
        // Three columns split the alpha into full, partial and zero. A value outside 0 to 255,
        // such as 300, shows a dash in all three, and only the number at the end tells it.
        AppendGroup(line, 255, 255, 255, alpha == 255 ? 'A' : '-');
        AppendGroup(line, 128, 128, 128, alpha >= 1 && alpha <= 254 ? 'A' : '-');
        AppendGroup(line, 64, 64, 64, alpha == 0 ? 'A' : '-');
        AppendGroup(line, 128, 128, 1, c->touchableLock ? 't' : '-');
        AppendGroup(line, 192, 192, 1, c->touchable ? 'T' : '-');
        if (shown)
            AppendGroup(line, 255, 255, 255, ' ');
        else
            AppendGroup(line, 128, 128, 128, ' ');
        // Two spaces per level, so depth 3 indents by 6. A negative depth would wrap to a huge
        // count.
        line.append(size_t(depth) * 2, ' ');
        line += node->name.empty() ? Vorn::NarrowString("<anonymous>") : node->name;
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // "a" would become part of it.
        line += " \x01\x01\x40\x01" "a: ";
        line.AppendInt(alpha);
        sink(line);
        for (Node<Control>* child : node->children)
            pending.emplace_back(child, depth + 1);
    }
}

} // namespace Mivo
