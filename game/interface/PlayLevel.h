#pragma once
// The running level as the touch pads and the in-game menu know it: LevelView is what they read of it each
// frame, LevelCommands what they ask of it (item buttons, the perk page, the nuke, the weapons of the menu's
// script). PlayLevel is both; the game manager implements it and hands itself to each part when it builds it, so
// the parts never reach for the current level, and a test hands in a stand-in instead. The HUD reads none of it:
// what it shows comes through the level's feed (HudFeed.h).
//
// Every answer is the one of "no level" by default (no menu page, no player, no script answer) and every
// command does nothing, so a stand-in overrides only what it shows or watches. The parts ask the view a few times
// per frame, never per entity. Main thread, except that a part built on the gameplay job's loading thread may ask
// from its constructor there (the pads read the auto-aim setting and switch touch input on).

#include "game/services/Services.h"

#include <optional>

namespace KrellixAI {

class LevelView {
public:
    virtual ~LevelView() = default;

    // Paused with the in-game menu present: one of its pages covers the view.
    virtual bool IsMenuPageOpen() const { return false; }
    // The shop held a nuke when the level started, not yet launched.
    virtual bool IsNukeReady() const { return false; }
    // The player's setting: the aim pad only fires, at the auto-aim target.
    virtual bool IsAutoAimOn() const { return false; }
    // The player has fewer hit points than the statistics' maximum (false without a player).
    virtual bool IsPlayerHurt() const { return false; }
    virtual bool IsShieldUp() const { return false; }
    // A level-up waits for its perk to be chosen.
    virtual bool IsPerkPickPending() const { return false; }
    // The gameplay script's answers the menu shows; empty when the script gives no number.
    virtual std::optional<double> GetBoughtWeaponCount() const { return std::nullopt; }
    virtual std::optional<double> GetAmmo() const { return std::nullopt; }
    // The run's services the parts reach (the shop's stock, the missions, the sounds): the level's own, handed to
    // it by its job; none by default.
    virtual const Services& GetServices() const { return Services::None(); }
};

class LevelCommands {
public:
    virtual ~LevelCommands() = default;

    // The item buttons of the touch pads.
    enum class Item { HealthKit, Grenade, Mine, Shield };

    // The pads exist: the world takes touch input.
    virtual void EnableTouchInput() {}
    virtual void UseItem(Item item) {}
    // Opens or closes the perk page (pausing or resuming the level).
    virtual void SetPerkMenu(bool open) {}
    // Applies the perk the player chose, 0 to PerkCount - 1 (nothing without statistics).
    virtual void PickPerk(int perk) {}
    // The shop's nuke, launched at the player.
    virtual void LaunchNuke() {}
    // The teleport at a dead player's corpse and its flash.
    virtual void StartTeleport() {}
    // The gameplay script's weapon handling: reload, the next or previous bought weapon, more ammunition.
    virtual void ReloadWeapon() {}
    virtual void SwitchWeapon(bool next) {}
    virtual void BuyAmmo() {}
};

class PlayLevel : public LevelView, public LevelCommands {};

} // namespace KrellixAI
