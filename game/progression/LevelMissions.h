#pragma once
// LevelMissions: which of the missions counted during play are armed in this level (set when the level starts,
// cleared when one is accomplished). Plain data: the level owns it, its passes read and clear the flags.

namespace KrellixAI {

struct LevelMissions {
    bool nuke = false, survival4 = false, survival7 = false, survival10 = false;
    bool kill10NoHit = false, kill20NoHit = false, kill30NoHit = false, ripperBounce = false;
};

} // namespace KrellixAI
