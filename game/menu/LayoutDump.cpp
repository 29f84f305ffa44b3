/*
 * Prints where a screen's named controls are drawn, one console line each. Screen walks the
 * control tree and hands each named control to Line, which takes its drawn rectangle and prints
 * either a text line or, through Box, a plain one. Begin, End and Box also serve callers that have
 * no control tree.
 */
#include "game/menu/LayoutDump.h"

#include "engine/base/Console.h"
#include "gui/ColorText.h"
#include "gui/Control.h"
#include "gui/Screen.h"
#include "gui/TextLine.h"
#include "gui/TransformedSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KrellixAI {

namespace LayoutDump {

namespace {

// A control's rectangle; a scaled picture (the main menu's title) counts at the size it is drawn.
Vorn::Rect DrawnRect(Mivo::Control* control) {
    Vorn::Rect r = control->GetBounds();
    Mivo::Node<Mivo::Graphic>* look = control->GetCurrentRepresentation();
    if (look && look->item && look->item->GetType() == Mivo::Graphic::TYPE_TRANSFORMED_SPRITE) {
        auto* sprite = static_cast<Mivo::TransformedSprite*>(look->item);
        // The pivot is the picture's point that lies at (x, y), so the left edge is x less the
        // scaled pivot: x 50, pivot 50 and scale 0.5 move it by 25.
        r.x += int(std::lround(sprite->x - sprite->pivot.x * sprite->xScale));
        r.y += int(std::lround(sprite->y - sprite->pivot.y * sprite->yScale));
        r.w = int(std::lround(float(r.w) * sprite->xScale));
        r.h = int(std::lround(float(r.h) * sprite->yScale));
    }
    return r;
}

void Line(const char* group, Mivo::Control* control, const char* name) {
    Vorn::Rect r = DrawnRect(control);
    int shown = control->IsVisible() ? 1 : 0;
    Mivo::ColorText* text = control->GetType() == Mivo::Control::TYPE_TEXT_LINE
                                ? static_cast<Mivo::TextLine*>(control)->GetCurrentText()
                                : nullptr;
    if (!text) {
        Box(group, name, shown != 0, r);
        return;
    }
    // Words wider than the box wrap, so their ink is at most the box's width.
    int ink = std::min(text->naturalWidth, r.w);
    // Align 1 is right, 2 is centred, other values left: a box at 100, 200 wide, with ink of 80
    // gives 220, 160 or 100.
    int inkX = text->align == 1 ? r.x + r.w - ink : text->align == 2 ? r.x + (r.w - ink) / 2 : r.x;
    Vorn::ConsolePrint("LAYOUT %s %s %d %d %d %d %d text %d %d %d", group, name, shown, r.x, r.y, r.w, r.h, inkX, ink,
                       text->naturalWidth);
}

} // namespace

void Begin(const char* group, int width, int height) {
    Vorn::ConsolePrint("LAYOUT BEGIN %s %d %d", group, width, height);
}

void End(const char* group) { Vorn::ConsolePrint("LAYOUT END %s", group); }

void Box(const char* group, const char* name, bool shown, const Vorn::Rect& r) {
    Vorn::ConsolePrint("LAYOUT %s %s %d %d %d %d %d box", group, name, shown ? 1 : 0, r.x, r.y, r.w, r.h);
}

void Screen(const char* group, Mivo::Screen* screen, int width, int height) {
    if (!screen || !screen->GetRoot())
        return;
    Begin(group, width, height);
    // Depth first, parents before children, in the children's order.
    std::vector<Mivo::Node<Mivo::Control>*> pending{screen->GetRoot()};
    while (!pending.empty()) {
        Mivo::Node<Mivo::Control>* node = pending.back();
        pending.pop_back();
        // A node without a name or control prints nothing, but its children are still visited.
        if (!node->name.empty() && node->item)
            Line(group, node->item, node->name.c_str());
        // Pushed last to first, so that the first child is on top of the stack and is printed
        // next.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.push_back(*child);
    }
    End(group);
}

} // namespace LayoutDump

} // namespace KrellixAI
