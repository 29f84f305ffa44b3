#include "gui/Control.h"

#include "gui/Graphic.h"
#include "gui/NodePool.h"
#include "gui/Screen.h"
#include "gui/TreeBuilder.h"
#include "gui/ValueReaders.h"

#include <cstring>

namespace Mivo {

Control::Control() = default;

Control::Control(const Vorn::XmlIt& item, TreeBuilder& builder) {
    ReadControlCommon(this, item, builder);
    if (builder.IsAborted())
        return;

    const char* repTag = Vorn::XmlIt(item, "representation").IsValid() ? "representation" : "r";
    for (Vorn::XmlIt rep(item, repTag); rep.IsValid(); rep.Next()) {
        const char* type = rep.GetAttribute("type");
        const char* name = type && *type ? type : "default";

        OverrideSet overrides;
        const char* overrideTag = Vorn::XmlIt(rep, "override").IsValid() ? "override" : "o";
        for (Vorn::XmlIt o(rep, overrideTag); o.IsValid(); o.Next()) {
            const char* overrideName = o.GetAttribute("name");
            overrides.emplace(overrideName ? overrideName : "", o);
        }

        Node<Graphic>* tree = nullptr;
        const char* file = rep.GetAttribute("file");
        if (file) {
            if (Vorn::Xml* document = builder.GetRepresentationFile(file)) {
                const OverrideSet* saved = builder.overrides;
                builder.overrides = &overrides;
                tree = LoadRepresentationFile(builder, document);
                builder.overrides = saved;
            }
        }
        AddRepresentation(name, tree, false);
        if (builder.IsAborted())
            return;
    }
    if (!representations.empty())
        SetRepresentation("default");
}

Control::~Control() {
    currentName = nullptr;
    current = nullptr;
    representations.clear();
    compositingSurface = nullptr;
}

void Control::AddRepresentation(const char* name, Node<Graphic>* tree, bool selectDefault) {
    bool wasEmpty = representations.empty();
    Vorn::SmartPtr<Node<Graphic>> held(tree);   // deletes a tree that is not taken
    if (representations.count(name))
        return;
    representations.emplace(name, held);
    if (selectDefault && wasEmpty)
        SetRepresentation("default");
}

void Control::SetRepresentation(const char* name) {
    if (!name)
        return;
    auto it = representations.find(name);
    if (it == representations.end())
        return;
    current = it->second;
    currentName = it->first.c_str();
}

int Control::GetEffectiveAlpha() const {
    // Up to the control that decides alone (the root, or a compositing control drawing into its own surface),
    // then back down applying each alpha: truncation makes the order matter. An explicit stack, as a script can
    // build a chain deeper than the native stack; 64 bits and saturation, as alphas are stored unclamped.
    NodeStack<Control> chain;
    const Control* c = this;
    int64_t effective;
    for (;;) {
        if (c->compositing && c->renderingOwnSurface) {
            effective = 255;
            break;
        }
        const Control* parent = c->GetParentItem();
        if (!parent) {
            effective = c->alpha;
            break;
        }
        chain.Push(const_cast<Control*>(c));
        c = parent;
    }
    for (; !chain.Empty(); chain.Pop())
        if (chain.Top()->alpha != 255)
            effective = SaturateInt(effective * chain.Top()->alpha / 255);
    return int(effective);
}

bool Control::IsVisible() const {
    for (const Control* c = this; c; c = c->GetParentItem())
        if (!c->visible)
            return false;
    return true;
}

Vorn::Rect Control::GetClipRect(Vorn::Rect r) const {
    for (const Control* c = this; c; c = c->GetParentItem())
        if (c->clip)
            r = CutRect(r, const_cast<Control*>(c)->GetBounds());
    return r;
}

namespace {

// w and h of the current representation: the union of its graphics' sizes (all at the origin).
void MeasureRepresentation(Node<Graphic>* tree, int& w, int& h) {
    w = h = 0;
    if (!tree)
        return;
    Vorn::Rect u = tree->item->GetSize();
    bool first = true;
    WalkNodes(tree, [](Node<Graphic>*) { return true; },
              [&](Node<Graphic>* n) {
                  if (first) {
                      first = false;
                      return true;
                  }
                  Vorn::Rect g = n->item->GetSize();
                  if (u.w <= 0 || u.h <= 0) {
                      u = g;
                  } else if (g.w > 0 && g.h > 0) {
                      int64_t right = std::max(int64_t(u.x) + u.w, int64_t(g.x) + g.w);
                      int64_t bottom = std::max(int64_t(u.y) + u.h, int64_t(g.y) + g.h);
                      u.x = std::min(u.x, g.x);
                      u.y = std::min(u.y, g.y);
                      u.w = SaturateInt(right - u.x);
                      u.h = SaturateInt(bottom - u.y);
                  }
                  return true;
              });
    w = u.w;
    h = u.h;
}

} // namespace

Vorn::Rect Control::GetSize() {
    int w, h;
    MeasureRepresentation(current.Get(), w, h);
    return Vorn::Rect{RoundCoord(x), RoundCoord(y), w, h};
}

Vorn::Rect Control::GetBounds() {
    int w, h;
    MeasureRepresentation(current.Get(), w, h);
    return Vorn::Rect{RoundCoord(GetAbsX()), RoundCoord(GetAbsY()), w, h};
}

int Control::GetDrawAlpha() const {
    for (const Control* c = this; c; c = c->GetParentItem()) {
        if (c->compositing && c->renderingOwnSurface)
            break;
        if (c->alpha != 255)
            return GetEffectiveAlpha();
    }
    return 255;
}

void Control::Render(Vorn::Surface* target, Vorn::Rect clipRect) {
    if (compositing && !renderingOwnSurface)
        Composite(target, clipRect);
    else
        RenderRepresentation(target, clipRect);
}

void Control::RenderRepresentation(Vorn::Surface* target, Vorn::Rect clipRect) {
    Node<Graphic>* tree = current.Get();
    if (!tree)
        return;
    int drawAlpha = GetDrawAlpha();
    if (drawAlpha == 0)
        return;
    target->clip = CutToArea(GetClipRect(clipRect), target->width, target->height);
    float ax = GetAbsX(), ay = GetAbsY();
    // The root graphic is moved in place for the draw instead of passing offsets down the tree.
    Graphic* rootGraphic = tree->item;
    rootGraphic->x += ax;
    rootGraphic->y += ay;
    WalkNodes(tree, [](Node<Graphic>*) { return true; },
              [&](Node<Graphic>* n) {
                  n->item->Render(target, drawAlpha);
                  return true;
              });
    rootGraphic->x -= ax;
    rootGraphic->y -= ay;
}

void Control::Composite(Vorn::Surface* target, Vorn::Rect clipRect) {
    Vorn::Surface* own = compositingSurface.Get();
    if (!own)
        return;
    // The whole surface is cleared, whatever clip the last frame's draws left on it.
    own->clip = Vorn::Rect{0, 0, own->width, own->height};
    own->Clear(0);
    renderingOwnSurface = true;
    if (IsVisible()) {
        WalkNodes(node, [](Node<Control>* n) { return n->item->visible; },
                  [&](Node<Control>* n) {
                      n->item->Render(own, clipRect);
                      return n == node || !n->item->compositing;
                  });
    }
    renderingOwnSurface = false;
    own->alpha = uint8_t(GetEffectiveAlpha());
    target->Blit(GetAbsX(), GetAbsY(), own, own->clip);
}

void Control::Update(float dt) {
    WalkNodes(current.Get(), [](Node<Graphic>*) { return true; },
              [&](Node<Graphic>* n) {
                  n->item->Update(dt);
                  return true;
              });
}

Graphic* Control::FindGraphic(const char* name) const {
    Graphic* found = nullptr;
    if (!name)
        return nullptr;
    // The walk has no early exit; the first match in walk order is kept.
    WalkNodes(current.Get(), [&](Node<Graphic>*) { return found == nullptr; },
              [&](Node<Graphic>* n) {
                  if (!found && n->name == name)
                      found = n->item;
                  return !found;
              });
    return found;
}

bool Control::Attach(Control* child) {
    if (!child || !child->node || !node)
        return false;
    Node<Control>* childNode = child->node;
    // A node in two lists or in a cycle would break every walk and double-delete.
    if (childNode->Contains(node))
        return false;
    Node<Control>* top = childNode->GetTop();
    if (top == childNode && child->ownerScreen && !child->ownerScreen->IsDetachedHere(childNode))
        return false;   // a screen's root
    if (childNode->parent)
        childNode->Unlink();
    else if (child->ownerScreen)
        child->ownerScreen->ReleaseDetached(childNode);
    Node<Control>::AppendChild(node, childNode);
    return true;
}

void Control::Detach() {
    if (!node || !node->parent)
        return;
    Node<Control>* top = node->GetTop();
    node->Unlink();
    // The screen owns it until it is attached again, so a control a script detaches and forgets is not leaked.
    if (top->item->ownerScreen)
        top->item->ownerScreen->AdoptDetached(node);
}

} // namespace Mivo
