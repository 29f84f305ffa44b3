// The real first story level played with the mouse alone on a screen of each resolution class: one pointer (touch
// 0), auto-aim on, the waves coming as the level sends them. The pointer holds the floating move pad on the left
// half and walks the soldier along the edges and into the corners while auto-aim fights; the soldier stays in view
// the whole time, and auto-aim kills.
//
// Lines of Lua typed at the start (they wait for the level) make the player too tough to die, so that the run is
// the same on a slow machine, leave out the level's story page (a page that a tap would close; the tutorial pages
// the save marks seen), and print four times a second where the player and the view are and how many monsters died.
// Set ZENTAROK_KEEP_FRAMES to a folder to keep each run's last frame there, as mouseplay-<width>x<height>.png.

#include "tests/apps/zentarok/StoryRun.h"

#include <cstdlib>
#include <filesystem>

namespace {

using namespace ZentarokTest;

const char* const kPlayLines[] = {
    "CentreX,CentreY=SpawnPoint('player') CurrentLevel.tutorial=nil",
    "local m=Map Map=setmetatable({},{__index=function(_,k) if k=='MoveCamera' then return function(_,x,y) "
    "CentreX,CentreY=x,y m:MoveCamera(x,y) end end return function(_,...) return m[k](m,...) end end})",
    "local t=Tick local n=0 function Tick() t() n=n+1 if n%15==0 then if Player then Player:SetHitPoints(1000000) "
    "end local x,y=PlayerPosition() print('VIEW',x or -1,y or -1,CentreX,CentreY,MapW,MapH) "
    "print('KILLS',Kills,Ended and 1 or 0,LevelTicks) end end",
};

class MousePlay : public StoryRun, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The last "KILLS <kills> <ended> <level steps>" the run printed, or nothing.
    std::vector<int> LastKills() {
        std::vector<int> last;
        std::istringstream lines(Output());
        std::string line, word;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::vector<int> values(3);
            if (fields >> word && word == "KILLS" && fields >> values[0] >> values[1] >> values[2])
                last = values;
        }
        return last;
    }

    void KeepLastFrame(const ScreenSize& screen) {
        const char* folder = std::getenv("ZENTAROK_KEEP_FRAMES");
        if (!folder || !*folder)
            return;
        std::error_code error;
        std::filesystem::copy_file(dir + "/last.png",
                                   std::string(folder) + "/mouseplay-" + std::to_string(screen.width) + "x" +
                                       std::to_string(screen.height) + ".png",
                                   std::filesystem::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << error.message();
    }
};

// The pointer pressed low on the left half and pushed for each leg, let go and pressed again between legs (a mouse
// button released and pressed): west to the edge, on into the south-west corner, then toward each other corner in
// turn, about 50 seconds of play in all, never idle long enough for the level to pause itself.
TEST_P(MousePlay, AutoAimFightsWhileThePointerWalksTheSoldierAroundTheFirstStoryLevelInView) {
    const ScreenSize& screen = GetParam();
    std::string input = ToTheLevel(screen, kPlayLines);
    const int frame =
        Walk(screen, 0, {{-1, 0, 330}, {-1, 1, 400}, {1, 1, 850}, {1, -1, 640}, {-1, -1, 850}}, 800, input);
    ASSERT_EQ(Play(screen, input, frame, true), 0) << Output();
    KeepLastFrame(screen);

    std::vector<View> views = Views();
    ASSERT_GT(views.size(), 150u) << Output();
    bool west = false, southWest = false;
    for (const View& v : views) {
        ExpectDrawnInView(v, screen);
        west |= v.x < 60;
        southWest |= v.x < 60 && v.y > v.mapH - 60;
    }
    EXPECT_TRUE(west) << "reached the west edge";
    EXPECT_TRUE(southWest) << "reached the south-west corner";

    const std::vector<int> end = LastKills();   // kills, the level won (1), steps played
    ASSERT_EQ(end.size(), 3u) << Output();
    // Auto-aim often wins the level (13 monsters) within the run, but the monsters' paths vary, so only kills count.
    EXPECT_GT(end[0], 0) << "auto-aim shot monsters dead in " << end[2] << " steps";
}

INSTANTIATE_TEST_SUITE_P(Screens, MousePlay,
                         ::testing::Values(ScreenSize{480, 320, 1.0f}, ScreenSize{800, 480, 1.5f},
                                           ScreenSize{1024, 600, 2.0f}, ScreenSize{1280, 800, 2.0f}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
