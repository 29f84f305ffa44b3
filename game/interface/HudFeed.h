#pragma once
// HudFeed: everything the HUD shows of the level, in one plain record. The level fills it (its feed pass,
// level/HudFeeding.h, and a few lines where something happens) and the HUD reads it; the HUD reaches nothing else
// of the level. The starting values are what the HUD shows before the level's first frame (a level the console
// built while it was open is drawn before it runs).
//
// The record in four parts, by when the level fills them and the HUD reads them:
// - the frame: filled once a frame before the HUD's update. The update takes through the HUD's setters what starts
//   something when it changes (the level-up, the cash banner, the item counts); the drawing shows the rest as it
//   stands.
// - the weapon answers: the gameplay script's, asked after the level's update. The HUD takes the reload as it draws
//   (and as it updates, where the answers changed nothing since) and draws the rest as they stand.
// - the view: what the drawing reads of the world (the camera, the arrows' targets, the nuke's picture), filled as
//   the HUD draws, and the item counters' switch, set where the pads change.
// - entries: what happened since the HUD last read (bites, missions accomplished, the pause hint, the player's
//   death). The HUD takes them, in order, and clears those that happen more than once.
// Main thread only.

#include "engine/graphics/surface/Vector.h"
#include "game/progression/Mission.h"

#include <vector>

namespace KrellixAI {

struct HudFeed {
    // --- The frame (HudFeeding::Fill)
    float healthRatio = 1.0f;      // the player's hit points / the maximum; 0 without a player
    float levelProgress = 0;       // the part of the experience level still to earn: 1 right after a level-up
    bool levelUpPending = false;   // a perk choice waits
    int level = 0;                 // the experience level, and whether it differs from the last frame's
    bool levelChanged = false;
    int score = -1;                // the score rounded, and whether it differs from the last frame's
    bool scoreChanged = false;
    int multiplier = -1;           // the multiplier rounded, and whether it differs from the last frame's
    bool multiplierChanged = false;
    bool progressShown = false;    // a story level: its progress bar, 0 to at most 1 (the script's "GetProgress")
    float progress = 0;
    int cash = -1;                 // the shop's cash: a change brings the cash banner
    int grenades = 0, healthKits = 0, mines = 0;
    bool shieldUsable = false;     // a shield in stock and none used in this level
    bool paused = false;           // the cash banner comes and stays while the level is paused
    bool nukeFalling = false;      // a launched nuke falls: its picture's animation plays
    int missionTypes[Mission::kSlots] = {};   // what each mission slot holds: a banner names its slot's

    // --- The weapon answers (HudFeeding::AskWeaponQuestions), kept inside the int range
    float reload = 1.0f;           // "CheckReload": 0 to 1, 1 loaded
    int ammo[2] = {-2, -2};        // "CheckAmmo": the first is shown (-1 unlimited); either changing rebuilds it
    int weapon = 2;                // "CheckWeapon": 0 to 10 have a picture
    int boughtWeapons = 0;         // "CheckNumBoughtWeapons": more than one shows the switch arrows

    // --- The view (HudFeeding::FillView)
    enum class Nuke { None, Ready, Falling };
    // A pickup the arrows may point to: its world position and its type (PickupManager's numbering).
    struct Pickup {
        Vector<float> position;
        int type = 0;
    };
    bool hasMap = false;           // the map's camera offset in screen pixels; (0, 0) without a map
    int camera[2] = {0, 0};
    std::vector<Pickup> pickups;   // every pickup, in the pickup manager's order
    std::vector<Vector<float>> enemies;   // every entity but the player, while there is a player
    Nuke nuke = Nuke::None;        // the nuke's picture: its icon while one is ready, or the falling bomb
    bool itemCountersShown = true; // the HUD counts the items (the pads show item buttons otherwise)

    // --- Entries
    bool playerDead = false;       // the player died: the HUD shows it from the drawing of that frame on
    float centreHintTimer = 0;     // the pause hint raised (seconds); the HUD counts it down from there
    std::vector<float> bites;      // each bite's damage, for the red flash
    std::vector<int> missionsAccomplished;   // slots 1 to 3, for their banners
};

} // namespace KrellixAI
