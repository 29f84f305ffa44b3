// The places of the HUD's panels and of the pads and their buttons as console lines (LayoutDump.h), from the same
// numbers their drawing uses, for the developer console's "dump".

#include "engine/graphics/text/ScreenText.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"
#include "game/interface/InterfaceLayout.h"
#include "game/interface/TouchControls.h"
#include "game/menu/LayoutDump.h"
#include "game/progression/Achievements.h"

#include <cmath>
#include <cstdio>

namespace KrellixAI {

void Hud::DumpLayout(int width, int height) const {
    const char* group = "hud";
    LayoutDump::Begin(group, width, height);
    Places places = GetPlaces(width, height);
    struct Part {
        const char* name;
        const Vorn::Rect& box;
    };
    for (const Part& part : {Part{"hud_life", places.life}, Part{"hud_score", places.score},
                             Part{"hud_weapon", places.weapon}, Part{"hud_weapon_picture", places.weaponPicture},
                             Part{"hud_levelup", places.levelUp},
                             Part{"hud_nuke", places.nuke}, Part{"hud_banner", places.banner},
                             Part{"counter_mine", places.counters[0]}, Part{"counter_healthkit", places.counters[1]},
                             Part{"counter_grenade", places.counters[2]}, Part{"counter_shield", places.counters[3]}})
        if (!HudEmpty(part.box))
            LayoutDump::Box(group, part.name, true, part.box);
    // The achievement banner, drawn over everything at the top edge.
    if (const Achievements* banner = Achievements::GetInstance()) {
        Vorn::Rect strip = banner->GetBox(width, height);
        if (!HudEmpty(strip))
            LayoutDump::Box(group, "achievement_banner", true, strip);
    }
    // Each arrow as the point of the screen it stands on.
    static constexpr int kMaxArrows = 32;
    Vector<float> arrows[kMaxArrows];
    int count = GetArrowPoints(width, height, arrows, kMaxArrows);
    for (int i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "arrow_%d", i);
        LayoutDump::Box(group, name, true,
                        Vorn::Rect{int(std::floor(arrows[i].x)), int(std::floor(arrows[i].y)), 1, 1});
    }
    LayoutDump::End(group);
    // The part of the world in view: the camera's offset and the view's size.
    if (feed->hasMap) {
        LayoutDump::Begin("world", width, height);
        LayoutDump::Box("world", "view", true, Vorn::Rect{feed->camera[0], feed->camera[1], width, height});
        LayoutDump::End("world");
    }
}

void TouchControls::DumpLayout() const {
    const char* group = "pads";
    if (level && level->IsMenuPageOpen())
        return;   // not drawn under a page of the in-game menu
    LayoutDump::Begin(group, viewWidth, viewHeight);
    const Vorn::Surface* bg = pictures[Background].Get();
    int halfBgW = bg ? bg->width / 2 : 0;
    const char* padNames[2] = {"pad_move", "pad_aim"};
    const Pad* pads[2] = {&movePad, &aimPad};
    for (int i = 0; i < 2; ++i) {
        if (pads[i]->visible)
            LayoutDump::Box(group, padNames[i], true,
                            HudAt(bg, pads[i]->centre.x - float(halfBgW), pads[i]->centre.y - float(halfBgW)));
    }
    static const char* const kButtonNames[ButtonCount] = {"btn_healthkit", "btn_grenade", "btn_mine", "btn_shield"};
    for (int button = 0; button < ButtonCount; ++button) {
        if (!IsButtonShown(button))
            continue;
        LayoutDump::Box(group, kButtonNames[button], true, GetButtonBox(button));
    }
    static const char* const kCountNames[CountTextCount] = {"count_healthkit", "count_grenade", "count_mine"};
    for (int which = 0; which < CountTextCount; ++which) {
        Vorn::Rect box;
        if (GetShownCountBox(which, box))
            LayoutDump::Box(group, kCountNames[which], true, box);
    }
    LayoutDump::End(group);
}

void DumpInterfaceLayout(const Hud* hud, const GameplayPads* pads, int viewWidth, int viewHeight) {
    if (hud)
        hud->DumpLayout(viewWidth, viewHeight);
    if (auto* touchControls = dynamic_cast<const TouchControls*>(pads))
        touchControls->DumpLayout();
}

} // namespace KrellixAI
