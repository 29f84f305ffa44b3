#pragma once
// The builders of GUI trees from layout XML. A layout file's "item" elements become controls (LoadControlTree),
// a representation file's first element becomes a graphic tree (LoadGraphicTree). Item grammar:
//
//   <item type="Control|TextLine|TextBox  or  Sprite|ColorText|Rectangle|Image|SimpleText|TransformedSprite"
//         name="...">
//     <x>..</x> <y>..</y> <relative/> <clip/> <visibility>true|false</visibility> (or <v>) <visibility-lock/>
//     <touchable>..</touchable> (or <t>) <touchable-lock/> <alpha>..</alpha> (or <a>) <alpha-lock/>
//     <compositing><width>..</width><height>..</height></compositing>
//     <representation type="name" file="path"> <override name="n">value</override> ... </representation>
//       (or <r> with <o>; controls only)
//     ... values of the item's own kind ...
//     <children> <item>...</item> ... </children>   (or <c> when <children> is absent or empty)
//   </item>
//
// A value element may carry override="n": when the representation being built has an override of that name,
// the value is read from the override element instead. Where a screen is given, positions and sizes are Lua
// expressions evaluated in its state ("return (" text ")"); layouts come from the application's packages.
//
// Failures: a missing or malformed file builds nothing; an unknown item type is skipped with its children; an
// expression that yields no number aborts the build with a console line naming the file, the item and the
// value (the Lua method that started the build raises it as a Lua error); items nested deeper than
// kMaxLayoutDepth are skipped with a console line. Nothing here throws or crashes on bad input.
//
// The builders call themselves for each level of items, so the nesting is bounded on the thread's stack as a
// whole: a representation's items count on from the control that uses it, and a build started while another
// runs on the thread (from one of its expressions) counts on from that one's depth; more than kMaxNestedBuilds
// builds inside one another are refused. A build at the limits fits in a fraction of a worker thread's stack.
//
// Builds run on the thread that runs the screen's script.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Xml.h"
#include "engine/system/XmlIt.h"
#include "gui/Node.h"

#include <map>
#include <vector>

namespace Mivo {

class Control;
class Graphic;
class Screen;

// Far above what a menu needs (the game's nest three deep), and a build that deep takes a few tens of KiB of
// stack even in a sanitizer's build.
constexpr int kMaxLayoutDepth = 64;
constexpr int kMaxNestedBuilds = 4;

// Override name -> override element, for the representation being built.
using OverrideSet = std::map<Vorn::NarrowString, Vorn::XmlIt>;

class TreeBuilder {
public:
    // file is the path being built, for error lines. A builder with a screen is known to it while it lives.
    // Builders on one thread nest: a new one counts on from the depth of the one it runs inside.
    TreeBuilder(Screen* screen, const char* file);
    ~TreeBuilder();
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // Parses path once per builder (control building keeps its representation files here).
    Vorn::Xml* GetRepresentationFile(const Vorn::NarrowString& path);
    // Records the first failure, prints it, and stops further building.
    void Abort(const Vorn::NarrowString& message);

    bool IsAborted() const { return aborted; }
    const Vorn::NarrowString& GetError() const { return error; }

    // The control nodes the build is adding to, outermost first: layout expressions run while they are held,
    // and a removal of one of them (or of an ancestor) aborts the build before they are freed.
    void EnterNode(Node<Control>* node) { path.push_back(node); }
    void LeaveNode() { path.pop_back(); }
    bool IsBuildingInto(const Node<Control>* subtree) const;

    std::map<Vorn::NarrowString, Vorn::SmartPtr<Vorn::Xml>> cache;
    const OverrideSet* overrides = nullptr;
    Screen* screen;
    Vorn::NarrowString file;
    int depth = 0;     // items being built at once on this thread, from the outermost build on
    int nesting = 0;   // builds this one runs inside

private:
    TreeBuilder* outer;   // the build this one runs inside, on this thread; null for the outermost
    bool aborted = false;
    Vorn::NarrowString error;
    std::vector<Node<Control>*> path;
};

// The build-abort hook: asked before each item and each child; non-zero stops. Nothing sets it in the game.
using TerminateCallback = int (*)(TreeBuilder* builder, const Vorn::XmlIt& element);
extern TerminateCallback g_terminate;
void SetTerminateCallback(TerminateCallback hook);

// The new node (appended to parent when given), or null when the element builds nothing or, with a parent,
// when the build was aborted.
Node<Control>* LoadControlTree(TreeBuilder& builder, const Vorn::XmlIt& element, Node<Control>* parent);
Node<Graphic>* LoadGraphicTree(TreeBuilder& builder, const Vorn::XmlIt& element, Node<Graphic>* parent);

// Builds every top-level item of the layout file as new last children of parent. False (with the error in
// builder) when an expression failed; a missing or malformed file builds nothing and is not a failure.
bool InsertFromXml(TreeBuilder& builder, const char* path, Node<Control>* parent);
// The graphic tree of a representation file (its root element's first child element), or null.
Node<Graphic>* LoadRepresentationFile(TreeBuilder& builder, Vorn::Xml* document);

} // namespace Mivo
