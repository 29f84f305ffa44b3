#pragma once
// The player interface as the level drives it during play: the in-game menu (touches first, the pause, perk,
// tutorial and summary pages), the touch pads (the remaining touches; the world reads their move and aim after
// their update) and the HUD's frame (what it shows it reads from the level's feed, HudFeed.h). The player
// interface's classes derive from these; the game manager holds them and skips every call while one is missing
// (null). Every operation does nothing by default, so a stand-in overrides only what it watches. What the menu and
// the pads read and ask of the level in turn is PlayLevel.h. Main thread only.

#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class GameplayMenu {
public:
    virtual ~GameplayMenu() = default;
    // True when the menu consumed the touch.
    virtual bool OnTouchDown(int x, int y, unsigned id) { return false; }
    virtual bool OnTouchMove(int x, int y, unsigned id) { return false; }
    virtual void OnTouchUp(int x, int y, unsigned id) {}
    // True when the menu used the key.
    virtual bool OnKeyDown(int key) { return false; }
    virtual void StartPauseMenu() {}
    virtual void StartPerkMenu() {}
    virtual void StartTutorial(int page) {}
    virtual void StartStoryTutorial(const char* name) {}
    virtual void StartSummary(int level, float seconds, int kills, int bestMultiplier, int score, bool died) {}
    virtual void SetXperiaTutorialVisible() {}
    virtual void Update(float dt) {}
    virtual void Render(Vorn::Surface* target) {}
};

class GameplayPads {
public:
    virtual ~GameplayPads() = default;
    virtual void OnTouchDown(int x, int y, unsigned id) {}
    virtual void OnTouchMove(int x, int y, unsigned id) {}
    virtual void OnTouchUp(int x, int y, unsigned id) {}
    // Both pads released.
    virtual void Reset() {}
    // Count the idle time down and work out move and aim.
    virtual void Update(float dt) {}
    // The move and aim of the last update; false when the pads report none (a stand-in), and the world's input
    // stays as it was.
    virtual bool GetMoveAndAim(Vector<float>& move, Vector<float>& aim) const { return false; }
    virtual void Render(Vorn::Surface* target) {}
    // Seconds without a touch before the game pauses itself (a stand-in never idles).
    virtual float GetIdleCountdown() const { return 5.0f; }
    virtual void SetIdleCountdown(float seconds) {}
    // A screen point hits an item button drawn now (none while its pad is hidden or its item out of stock): a
    // touch there is the button's, never the centre box's pause.
    virtual bool IsOnShownItemButton(int x, int y) const { return false; }
};

class PlayLevel;
class Shell;

// Makes the touch pads for a view of width x height pixels (set by whoever provides the pads), in the level's
// application (null without one), reading and asking the level handed in (null: none).
using GameplayPadsFactory = GameplayPads* (*)(int width, int height, Shell* shell, PlayLevel* level);

class GameplayHud {
public:
    virtual ~GameplayHud() = default;
    // Reads the frame's feed, then advances (once a frame, also while paused, with the unscaled frame time).
    virtual void Update(float dt) {}
    // Takes the weapon answers and what happened since the update, then draws.
    virtual void Render(Vorn::Surface* target) {}
};

} // namespace KrellixAI
