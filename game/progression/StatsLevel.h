#pragma once
// StatsLevel: what a level's statistics reach of their level: the game script a perk or the railgun chain calls,
// and the switches of the perks that change the level itself (Slaughter, Unstoppable, Sniper, ColdVengeance,
// FirstAid), and the run's services it was built with (the missions). The level implements it and hands it to
// the statistics it keeps; tests hand in a stand-in. Main thread only.

namespace Vorn {
class Lua;
}

namespace KrellixAI {

struct Services;

class StatsLevel {
public:
    virtual ~StatsLevel() = default;
    // The level's game script; null: none (the calls are skipped).
    virtual Vorn::Lua* GetLua() const = 0;
    // A perk just taken switches on what it changes in the level; perks that change nothing there are ignored.
    virtual void SwitchOnPerk(int perk) = 0;
    // The run's services the level was built with; the railgun multikill is one of their missions.
    virtual const Services& GetServices() const = 0;
};

} // namespace KrellixAI
