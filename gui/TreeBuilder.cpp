/*
 * Turns layout XML into trees of controls and graphics by recursion, one call per item.
 * InsertFromXml walks a file's top-level items and LoadControlTree builds each with its children;
 * LoadRepresentationFile does the like for graphics through LoadGraphicTree. A TreeBuilder is
 * passed through all of these calls and carries the abort flag, the depth and the path of open
 * control nodes. Item constructors can abort the build, so the loaders check the flag after
 * constructing an item and before going on to another child. Builders on one thread form a chain
 * through t_innermost, which lets the depth limit cover nested builds together.
 */
#include "gui/TreeBuilder.h"

#include "engine/base/Console.h"
#include "gui/ColorText.h"
#include "gui/Control.h"
#include "gui/Image.h"
#include "gui/Rectangle.h"
#include "gui/Screen.h"
#include "gui/SimpleText.h"
#include "gui/Sprite.h"
#include "gui/TextBox.h"
#include "gui/TextLine.h"
#include "gui/TransformedSprite.h"

#include <cstring>

namespace Mivo {

TerminateCallback g_terminate = nullptr;

void SetTerminateCallback(TerminateCallback hook) {
    g_terminate = hook;
}

namespace {

// The innermost build running on this thread: builders live on the stack of the call that builds, so they nest.
thread_local TreeBuilder* t_innermost = nullptr;

} // namespace

// A build started while another is at depth 3 begins at depth 3 itself, with nesting one higher,
// so its items use up what is left of the same limit. An outermost build starts with both at 0.
TreeBuilder::TreeBuilder(Screen* builderScreen, const char* path)
    : screen(builderScreen), file(path ? path : ""), outer(t_innermost) {
    if (outer) {
        depth = outer->depth;
        nesting = outer->nesting + 1;
    }
    t_innermost = this;
    if (screen)
        screen->AddBuilder(this);
}

TreeBuilder::~TreeBuilder() {
    if (screen)
        screen->RemoveBuilder(this);
    // Correct only when builders end in the reverse order of their creation, which holds for
    // objects on the stack; any other order would leave t_innermost pointing at a dead builder.
    t_innermost = outer;
}

// Looks at this builder's own path only; a build it runs inside keeps a separate path and has to
// be asked separately.
bool TreeBuilder::IsBuildingInto(const Node<Control>* subtree) const {
    for (const Node<Control>* node : path)
        if (subtree->Contains(node))
            return true;
    return false;
}

Vorn::Xml* TreeBuilder::GetRepresentationFile(const Vorn::NarrowString& path) {
    auto it = cache.find(path);
    if (it != cache.end())
        return it->second.Get();
    Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path.c_str());
    if (!document)
        return nullptr;   // not cached: a later item asks again, as it would have without a cache
    // The cache keeps a reference, so the raw pointer returned below stays valid after the local
    // one goes out of scope.
    cache.emplace(path, document);
    return document.Get();
}

void TreeBuilder::Abort(const Vorn::NarrowString& message) {
    // Later failures are dropped, so GetError gives the first cause and the console shows one line
    // per build.
    if (aborted)
        return;
    aborted = true;
    error = message;
    Vorn::ConsolePrint("%s", message.c_str());
}

namespace {

const char* NameOf(const Vorn::XmlIt& element) {
    const char* name = element.GetAttribute("name");
    return name ? name : "";
}

const char* TypeOf(const Vorn::XmlIt& element, const char* fallback) {
    const char* type = element.GetAttribute("type");
    // An empty type attribute counts as absent. The fallback makes an untyped control item a plain
    // Control, while the graphic loader's empty fallback matches no kind and the item is skipped.
    return type && *type ? type : fallback;
}

// The container of an item's children: "children", or "c" when "children" is absent or has no child elements.
Vorn::XmlIt ChildrenOf(const Vorn::XmlIt& element) {
    Vorn::XmlIt children(element, "children");
    if (children.IsValid() && Vorn::XmlIt(children, nullptr).IsValid())
        return Vorn::XmlIt(children, nullptr);
    Vorn::XmlIt c(element, "c");
    return c.IsValid() ? Vorn::XmlIt(c, nullptr) : Vorn::XmlIt();
}

bool Terminated(TreeBuilder& builder, const Vorn::XmlIt& element) {
    return g_terminate && g_terminate(&builder, element) != 0;
}

bool TooDeep(TreeBuilder& builder, const Vorn::XmlIt& element) {
    // Depth counts the items already open, so the outermost item is checked at 0 and the 64th
    // nested one at 63; the next is refused. Refusing does not abort, and the siblings are still
    // built.
    if (builder.depth < kMaxLayoutDepth)
        return false;
    Vorn::ConsolePrint("%s: item '%s' nests deeper than %d levels; skipped", builder.file.c_str(), NameOf(element),
                       kMaxLayoutDepth);
    return true;
}

// Type names match exactly, including case. Null tells the loader to skip the item, and its
// children are then never visited.
Control* MakeControl(const char* type, const Vorn::XmlIt& element, TreeBuilder& builder) {
    if (!std::strcmp(type, "Control"))
        return new Control(element, builder);
    if (!std::strcmp(type, "TextLine"))
        return new TextLine(element, builder);
    if (!std::strcmp(type, "TextBox"))
        return new TextBox(element, builder);
    return nullptr;
}

Graphic* MakeGraphic(const char* type, const Vorn::XmlIt& element, TreeBuilder& builder) {
    if (!std::strcmp(type, "Sprite"))
        return new Sprite(element, builder);
    if (!std::strcmp(type, "ColorText"))
        return new ColorText(element, builder);
    if (!std::strcmp(type, "Rectangle"))
        return new Rectangle(element, builder);
    if (!std::strcmp(type, "Image"))
        return new Image(element, builder);
    if (!std::strcmp(type, "SimpleText"))
        return new SimpleText(element, builder);
    if (!std::strcmp(type, "TransformedSprite"))
        return new TransformedSprite(element, builder);
    return nullptr;
}

} // namespace

Node<Control>* LoadControlTree(TreeBuilder& builder, const Vorn::XmlIt& element, Node<Control>* parent) {
    if (builder.IsAborted() || Terminated(builder, element))
        return nullptr;
    const char* tag = element.GetName();
    if (!tag || std::strcmp(tag, "item") != 0 || TooDeep(builder, element))
        return nullptr;
    // The constructor may run layout expressions and abort the build, which is why the flag is
    // checked again before the control is registered or attached.
    Control* control = MakeControl(TypeOf(element, "Control"), element, builder);
    if (!control)
        return nullptr;
    Node<Control>* node = new Node<Control>(NameOf(element), control);
    if (builder.IsAborted()) {
        delete node;   // the item whose value failed is not attached
        return nullptr;
    }
    if (builder.screen)
        builder.screen->RegisterControl(control);
    // Attached before the children are built, so the children's expressions run with this node
    // already in its place in the tree.
    if (parent)
        Node<Control>::AppendChild(parent, node);

    // Once a child's expressions have aborted the build, node may be gone: it is not touched again.
    ++builder.depth;
    builder.EnterNode(node);
    for (Vorn::XmlIt child = ChildrenOf(element); child.IsValid(); child.Next()) {
        // The hook is asked here and again on entry to the call below, so it sees a child twice
        // but a top-level item once.
        if (builder.IsAborted() || Terminated(builder, child))
            break;
        LoadControlTree(builder, child, node);
    }
    // The breaks above lead here too, so path and depth return to their former values even when
    // the build stops early.
    builder.LeaveNode();
    --builder.depth;
    // After an abort an attached node may have been removed; a parentless one is the caller's and stays alive.
    return builder.IsAborted() && parent ? nullptr : node;
}

Node<Graphic>* LoadGraphicTree(TreeBuilder& builder, const Vorn::XmlIt& element, Node<Graphic>* parent) {
    if (builder.IsAborted() || Terminated(builder, element))
        return nullptr;
    const char* tag = element.GetName();
    if (!tag || std::strcmp(tag, "item") != 0 || TooDeep(builder, element))
        return nullptr;
    Graphic* graphic = MakeGraphic(TypeOf(element, ""), element, builder);
    if (!graphic)
        return nullptr;
    Node<Graphic>* node = new Node<Graphic>(NameOf(element), graphic);
    if (builder.IsAborted()) {
        delete node;
        return nullptr;
    }
    if (parent)
        Node<Graphic>::AppendChild(parent, node);

    ++builder.depth;
    for (Vorn::XmlIt child = ChildrenOf(element); child.IsValid(); child.Next()) {
        if (builder.IsAborted() || Terminated(builder, child))
            break;
        LoadGraphicTree(builder, child, node);
    }
    --builder.depth;
    // Unlike LoadControlTree, this returns the node even when a child aborted the build. The
    // caller has to check IsAborted, and without a parent it holds the only pointer to the partial
    // tree.
    return node;
}

Node<Graphic>* LoadRepresentationFile(TreeBuilder& builder, Vorn::Xml* document) {
    if (!document)
        return nullptr;
    // Only the first child element of the root is used; LoadGraphicTree then requires it to be an
    // "item", and later siblings are ignored.
    Vorn::XmlIt first(document->GetRoot(), nullptr);
    if (!first.IsValid())
        return nullptr;
    // The representation's items are built on the same stack as the control that uses it, a level below it.
    ++builder.depth;
    Node<Graphic>* tree = LoadGraphicTree(builder, first, nullptr);
    --builder.depth;
    return tree;
}

bool InsertFromXml(TreeBuilder& builder, const char* path, Node<Control>* parent) {
    if (!path || !parent)
        return true;
    // An outermost build has nesting 0, so values 0 to 3 may build and a build inside four others
    // is refused. This aborts, unlike a missing file, so the caller gets false.
    if (builder.nesting >= kMaxNestedBuilds) {
        Vorn::NarrowString message = "GUI layout ";
        message += path;
        message += ": started inside ";
        message.AppendInt(kMaxNestedBuilds);
        message += " other builds; nothing built";
        builder.Abort(message);
        return false;
    }
    Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path);
    if (!document) {
        Vorn::ConsolePrint("GUI layout %s: missing or not well formed; nothing built", path);
        return true;
    }
    builder.EnterNode(parent);
    for (Vorn::XmlIt item(document->GetRoot(), "item"); item.IsValid(); item.Next()) {
        LoadControlTree(builder, item, parent);
        // Stops at the first abort; top-level items completed before it are not removed here.
        if (builder.IsAborted())
            break;
    }
    builder.LeaveNode();
    return !builder.IsAborted();
}

} // namespace Mivo
