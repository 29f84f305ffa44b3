// The developer console's "map" during the real first story level: the level is built again from the map file
// named, and its HUD reads as at any start.
//
// The runs use the application folder whose main menu starts the first story level at once (StoryRun.h); a line
// typed at the start holds the level's waves (and its story page) back.

#include "tests/apps/zentarok/StoryRun.h"

#include <cstdlib>
#include <sstream>

namespace {

using namespace ZentarokTest;

const char* const kHoldTheWaves[] = {"LevelPaused=true"};

class ConsoleMap : public StoryRun {
protected:
    const ScreenSize screen{1024, 600, 2.0f};

    // The last frame of a run to frame 1000, from the level's start plus the given input; the console's dump says
    // where the HUD's score panel stands.
    Image LastFrame(const std::string& more) {
        EXPECT_EQ(Play(screen, ToTheLevel(screen, kHoldTheWaves) + more + ConsoleLine(960, "dump"), 1000), 0)
            << Output();
        Image image;
        EXPECT_TRUE(ReadPng(dir + "/last.png", image));
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string word, group, name;
            int shown = 0;
            if (fields >> word >> group >> name && word == "LAYOUT" && group == "hud" && name == "hud_score")
                fields >> shown >> scoreBox[0] >> scoreBox[1] >> scoreBox[2] >> scoreBox[3];
        }
        return image;
    }

    int scoreBox[4] = {0, 0, 0, 0};
};

// After "map" the score panel shows the new level's score, 0, as a level started from the menu does, not a
// figure of its own until the first kill. The level built by the console opens on its story page (the line that
// held the waves belonged to the level before); the page is closed, the waves held again, and the panel compared
// with that of the level as first started.
TEST_F(ConsoleMap, TheLevelBuiltAgainShowsItsScoreFromTheStart) {
    const Image started = LastFrame("");
    const int box[4] = {scoreBox[0], scoreBox[1], scoreBox[2], scoreBox[3]};
    ASSERT_GT(box[2], 0) << Output();
    const Image built = LastFrame(ConsoleLine(860, "map maps/01_01.xml") + "900 keydown escape\n900 keyup escape\n" +
                                  ConsoleLine(910, "lua LevelPaused=true"));
    ASSERT_NE(Output().find("LAYOUT hud hud_score"), std::string::npos) << Output();
    ASSERT_EQ(started.width, built.width);
    ASSERT_EQ(started.height, built.height);
    // The figures are light on the panel's dark plate; the ground seen through the plate may differ a little.
    int differing = 0;
    for (int y = box[1]; y < box[1] + box[3] && y < started.height; ++y)
        for (int x = box[0]; x < box[0] + box[2] && x < started.width; ++x) {
            const unsigned char *a = started.At(x, y), *b = built.At(x, y);
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 120;
        }
    EXPECT_LT(differing, 20) << "the score panel reads otherwise after the console's map";
}

} // namespace
