#pragma once
// PlayGuide: the tutorial pages and the survival missions while a level plays. The game manager owns one and
// calls it at two fixed places of its frame: UpdateTutorials before the HUD feed, in real time (pages 1, 4, 6
// and 8, and the pause hint that follows page 6), and UpdateMissions once the world clock has moved (the survival
// missions and page 7 after 10 s of play). A page is shown once per player: the registry remembers it. The
// mission flags it reads are the level's (LevelState::missions, set when the level is built). It works on the
// level's state record and opens a page through the menu hook the level implements. Main thread only.

namespace KrellixAI {

struct LevelState;

class PlayGuide {
public:
    static constexpr int kTutorials = 8;

    // Where a page opens: the in-game menu's tutorial page (the level implements it; a test may watch it).
    class Menu {
    public:
        virtual ~Menu() = default;
        virtual void StartMenuTutorial(int page) = 0;
    };

    PlayGuide(LevelState& level, Menu& menu) : level(level), menu(menu) {}
    PlayGuide(const PlayGuide&) = delete;
    PlayGuide& operator=(const PlayGuide&) = delete;

    // While the game runs: page 1 at once, page 4 with a perk to pick, page 6 once pages 1 to 5 were seen (its
    // hint waits for the game to run again), page 8 below half health while the player lives.
    void UpdateTutorials();
    // Each armed survival mission whose time has come is accomplished once; page 7 after 10 s of play.
    void UpdateMissions();
    // Page 1 to 8 (others are ignored): the menu's page, paused with an eased stop, remembered in the registry.
    void ShowPage(int page);
    // The page unless it was shown already (the hooks of pickups, kills and the script).
    void ShowPageOnce(int page);

    bool shown[kTutorials] = {};
    bool hintPending = false;   // page 6's centre hint, raised once the game runs again

private:
    LevelState& level;
    Menu& menu;
};

} // namespace KrellixAI
