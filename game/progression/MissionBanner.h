#pragma once
// MissionBanner: where an accomplished mission is announced. The running level implements it (its HUD's banner)
// and hands itself to the missions while it lives; in the menus there is none, and so no banner. Main thread.

namespace KrellixAI {

class MissionBanner {
public:
    virtual ~MissionBanner() = default;
    // The banner of slot 1, 2 or 3.
    virtual void ShowMissionAccomplished(int slot) = 0;
};

} // namespace KrellixAI
