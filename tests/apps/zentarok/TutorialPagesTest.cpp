// The first-time pages of the real first story level, played by the program itself: the health-kit page opens the
// first time the player is hurt with a health kit in stock, and the grenades-and-mines page follows it, once every
// page before it has been seen.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h), from a save
// that has seen pages 1 to 4, 7 and 8 but not 5 and 6, with the defaults' two health kits. Lines of Lua typed into
// the developer console hold the level's waves back and have the level's script state print, whenever it changes,
// which of pages 5 and 6 the registry remembers as seen, with the number of fixed steps run so far; steps run only
// while no page holds the game.

#include "tests/apps/zentarok/StoryRun.h"

#include <sstream>

namespace {

using namespace ZentarokTest;

const char* const kWatchLines[] = {
    "LevelPaused=true",
    "local t=Tick local n=0 local seen function Tick() t() n=n+1 local s=tostring(registry:Get('/krellix/tutorial/5')"
    "==true)..'/'..tostring(registry:Get('/krellix/tutorial/6')==true) if not (s==seen) then seen=s "
    "print('PAGES',n,s) end end",
};

// Pages 1 to 4, 7 and 8 seen; otherwise as StoryRun's save.
std::string SaveBeforeTheHealthKitPage() {
    std::string save = StartingSave(true);
    for (int page : {5, 6}) {
        const std::string seen = "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
        save.erase(save.find(seen), seen.size());
    }
    return save;
}

struct Pages {
    int step;
    std::string seen;   // "<page 5>/<page 6>", each true or false
};

class TutorialPages : public StoryRun {
protected:
    std::vector<Pages> Changes() {
        std::vector<Pages> changes;
        for (std::istringstream& fields : Printed("PAGES")) {
            Pages pages;
            if (fields >> pages.step >> pages.seen)
                changes.push_back(pages);
        }
        return changes;
    }
    static std::string Key(int frame, const char* key) {
        return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame) + " keyup " + key + "\n";
    }
};

TEST_F(TutorialPages, TheHealthKitPageOpensWhenTheHurtPlayerHasAKitAndTheGrenadePageFollowsIt) {
    const ScreenSize screen{1024, 600, 2.0f};
    std::string input = ToTheLevel(screen, kWatchLines);
    input += ConsoleLine(900, "lua Player:SetHitPoints(70)");   // a bite's worth and more
    input += Key(1000, "escape");                             // closes the health-kit page
    input += Key(1100, "escape");                             // closes the grenades-and-mines page
    WriteSave(0, SaveBeforeTheHealthKitPage());
    WriteFile("input.txt", input);
    ASSERT_EQ(Run({program}, {"VORN_PLATFORM=headless", screen.Setting(), "VORN_FRAMES=1250",
                              "VORN_INPUT=" + dir + "/input.txt"}),
              0)
        << Output();

    const std::vector<Pages> changes = Changes();
    ASSERT_EQ(changes.size(), 3u) << Output();
    EXPECT_EQ(changes[0].seen, "false/false") << "the level plays at full health without either page";
    EXPECT_EQ(changes[1].seen, "true/false") << "the health-kit page first";
    EXPECT_EQ(changes[2].seen, "true/true") << "then the grenades-and-mines page";
    // Each page held the game until it was closed: the steps between the two changes are at most what is left of
    // the frame that opened the first page, although the pages stayed open for 200 frames.
    EXPECT_LE(changes[2].step - changes[1].step, 6) << Output();
    EXPECT_GT(changes[1].step - changes[0].step, 60) << "the level ran before the player was hurt";
}

} // namespace
