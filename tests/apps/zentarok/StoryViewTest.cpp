// The real first story level, headless, on a screen of each resolution class: the view follows the player wherever
// the move pad takes it, stops at the map's edges, and the ground it shows has no seams where its tiles meet.
//
// The runs use the application folder whose main menu starts the first story level at once (see CMakeLists.txt),
// from a save that has answered the first-run questions and seen every tutorial page. Lines of Lua typed into the
// developer console at the start hold the level's waves back and have the level's script state print, four times
// a second, where the player is and where the script last centred the view (every Map:MoveCamera goes through a
// recorder). The view is placed from that centre as the map places it: centred on it, but never beyond the map. At
// the end of each leg of the walk the console's "dump" gives the camera the program holds, which must be that
// place exactly.

#include "tests/apps/zentarok/StoryRun.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace ZentarokTest;

// Typed at the start; the lines wait for the level. The waves are held back (and with them the level's story page),
// the view's centre is recorded from the start (the player's spawn point) and from every Map:MoveCamera, and a line
// "VIEW <player x> <player y> <centre x> <centre y> <map width> <map height>" is printed every 15 fixed steps.
const char* const kWatchLines[] = {
    "LevelPaused=true CentreX,CentreY=SpawnPoint('player')",
    "local m=Map Map=setmetatable({},{__index=function(_,k) if k=='MoveCamera' then return function(_,x,y) "
    "CentreX,CentreY=x,y m:MoveCamera(x,y) end end return function(_,...) return m[k](m,...) end end})",
    "local t=Tick local n=0 function Tick() t() n=n+1 if n%15==0 then local x,y=PlayerPosition() "
    "print('VIEW',x or -1,y or -1,CentreX,CentreY,MapW,MapH) end end",
};

class StoryView : public StoryRun {
protected:
    static std::string ToTheLevel(const ScreenSize& screen) { return StoryRun::ToTheLevel(screen, kWatchLines); }

    // The camera the program holds and the centre the script last gave it, at one moment.
    struct CameraSample {
        int x = 0, y = 0, width = 0, height = 0;   // the dump's "map camera" box
        double cx = 0, cy = 0, mapW = 0, mapH = 0;
    };

    // The input of a sample at a frame: the dump and the script's centre, in one opening of the console.
    static std::string SampleCamera(int frame) {
        return ConsoleSession(frame, {"dump", "lua print('CENTRE',CentreX,CentreY,MapW,MapH)"});
    }

    // The samples of a run, in order: each dump's camera line with the centre printed after it.
    std::vector<CameraSample> CameraSamples() {
        std::vector<CameraSample> samples;
        std::istringstream lines(Output());
        std::string line, word, group, name;
        bool open = false;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            if (!(fields >> word))
                continue;
            CameraSample c;
            int shown = 0;
            if (word == "LAYOUT" && fields >> group >> name >> shown >> c.x >> c.y >> c.width >> c.height &&
                group == "map" && name == "camera") {
                samples.push_back(c);
                open = true;
            } else if (word == "CENTRE" && open) {
                CameraSample& last = samples.back();
                open = bool(fields >> last.cx >> last.cy >> last.mapW >> last.mapH);
                if (!open)
                    samples.pop_back();
                open = false;
            }
        }
        return samples;
    }
};

// The move pad, taken low on the left and pushed for each leg: west to the edge, then toward each corner in turn
// (north-west, north-east, south-east, south-west), the push into the edge just walked kept on, so that the player
// goes along that edge into the corner (at 0.7 of its 144 units a second on a map of 1280 x 960) however far an
// earlier leg got. Every leg lasts a good while longer than the walk needs, and at its start the pad is let go and
// taken again, as soon after the level comes up as it may.
class StoryViewOnEveryScreen : public StoryView, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(StoryViewOnEveryScreen, TheViewFollowsThePlayerToEveryEdgeAndCornerOfTheFirstStoryLevel) {
    {
        const ScreenSize& screen = GetParam();
        std::string input = ToTheLevel(screen);
        const std::vector<Leg> legs = {{-1, 0, 330}, {-1, -1, 330}, {1, -1, 850}, {1, 1, 640}, {-1, 1, 850}};
        const int frame = Walk(screen, 1, legs, 800, input);
        // The camera at the end of each leg, the pad still pushed into the edge or corner.
        int legEnd = 800;
        for (const Leg& leg : legs) {
            legEnd += leg.frames;
            input += SampleCamera(legEnd - 15);
        }
        ASSERT_EQ(Play(screen, input, frame), 0) << Output();

        std::vector<View> views = Views();
        ASSERT_GT(views.size(), 100u) << Output();
        bool corners[4] = {false, false, false, false};
        double least[2] = {1e9, 1e9}, most[2] = {-1e9, -1e9};
        for (const View& v : views) {
            ExpectDrawnInView(v, screen);
            least[0] = std::min(least[0], v.x);
            least[1] = std::min(least[1], v.y);
            most[0] = std::max(most[0], v.x - v.mapW);
            most[1] = std::max(most[1], v.y - v.mapH);
            const bool west = v.x < 60, east = v.x > v.mapW - 60, north = v.y < 60, south = v.y > v.mapH - 60;
            corners[0] |= north && west;
            corners[1] |= north && east;
            corners[2] |= south && east;
            corners[3] |= south && west;
        }
        EXPECT_LT(least[0], 60) << "reached the west edge";
        EXPECT_LT(least[1], 60) << "reached the north edge";
        EXPECT_GT(most[0], -60) << "reached the east edge";
        EXPECT_GT(most[1], -60) << "reached the south edge";
        EXPECT_TRUE(corners[0] && corners[1] && corners[2] && corners[3]) << "reached every corner";

        // The camera the program holds is the clamp of the script's centre: at the west edge, in the north-west
        // corner (the view starts at the map's top-left corner: nothing above or left of the map shows), the
        // north-east, south-east and south-west corners.
        std::vector<CameraSample> samples = CameraSamples();
        ASSERT_EQ(samples.size(), legs.size()) << Output();
        for (const CameraSample& c : samples) {
            SCOPED_TRACE("centre " + std::to_string(c.cx) + ", " + std::to_string(c.cy));
            EXPECT_EQ(c.width, screen.width);
            EXPECT_EQ(c.height, screen.height);
            EXPECT_EQ(c.x, CameraOffset(c.cx, screen.width, c.mapW, screen.scale));
            EXPECT_EQ(c.y, CameraOffset(c.cy, screen.height, c.mapH, screen.scale));
        }
        const CameraSample& northWest = samples[1];
        EXPECT_EQ(northWest.x, 0);
        EXPECT_EQ(northWest.y, 0);
        const CameraSample& southEast = samples[3];
        EXPECT_EQ(southEast.x, int(float(southEast.mapW) * screen.scale) - screen.width);
        EXPECT_EQ(southEast.y, int(float(southEast.mapH) * screen.scale) - screen.height);

        // The last frame: the soldier stands in the south-west corner where the view says.
        Image image;
        ASSERT_TRUE(ReadPng(dir + "/last.png", image));
        double x = 0, y = 0;
        ScreenPosition(views.back(), screen, &x, &y);
        const int half = int(16 * screen.scale);
        EXPECT_GE(SoldierPixels(image, x, y, half), int(40 * screen.scale * screen.scale))
            << "the soldier drawn at " << x << ", " << y;
        EXPECT_GT(MarsGround(image), 0.5) << "the view shows the map, not what lies beyond it";
    }
}

// One run for each resolution class, with the mouse (touches) alone.
INSTANTIATE_TEST_SUITE_P(Screens, StoryViewOnEveryScreen,
                         ::testing::Values(ScreenSize{480, 320, 1.0f}, ScreenSize{800, 480, 1.5f},
                                           ScreenSize{1024, 600, 2.0f}, ScreenSize{1280, 800, 2.0f}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The ground's brightness at a pixel.
double Luma(const Image& image, int x, int y) {
    const unsigned char* p = image.At(x, y);
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
}

// How much a row differs from the row above it (or a column from the one left of it), as the median over the line:
// the HUD, the player and the map's objects cover too little of a line to move it.
double Step(const Image& image, int at, bool row) {
    std::vector<double> steps;
    const int length = row ? image.width : image.height;
    for (int k = 0; k < length; ++k)
        steps.push_back(row ? std::fabs(Luma(image, k, at) - Luma(image, k, at - 1))
                            : std::fabs(Luma(image, at, k) - Luma(image, at - 1, k)));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() / 2), steps.end());
    return steps[steps.size() / 2];
}

// The ground of the first story level around the player standing at its start, on the large screen and on a
// middle one (800 x 480, game scale 1.5, tiles of 192 pixels): where two tiles meet, the ground goes on as it does
// between any two rows or columns inside a tile. Neither a change of brightness from one tile to the next nor a
// darker line along a tile's last row or column (the texture sampled past the tile's edge).
TEST_F(StoryView, TheGroundHasNoSeamsWhereItsTilesMeet) {
    for (const ScreenSize& screen : {ScreenSize{800, 480, 1.5f}, ScreenSize{1024, 600, 2.0f}}) {
        SCOPED_TRACE(screen.Setting());
        ASSERT_EQ(Play(screen, ToTheLevel(screen), 900), 0) << Output();
        std::vector<View> views = Views();
        ASSERT_FALSE(views.empty()) << Output();
        Image image;
        ASSERT_TRUE(ReadPng(dir + "/last.png", image));
        ASSERT_GT(MarsGround(image), 0.5);
        const int tile = int(128 * screen.scale);
        const int camera[2] = {CameraOffset(views.back().cx, screen.width, views.back().mapW, screen.scale),
                               CameraOffset(views.back().cy, screen.height, views.back().mapH, screen.scale)};
        for (bool row : {true, false}) {
            const int length = row ? screen.height : screen.width;
            const int first = ((camera[row ? 1 : 0] + tile - 1) / tile) * tile - camera[row ? 1 : 0];
            std::vector<double> inside;
            for (int at = 2; at < length; ++at)
                if ((at - first) % tile > 2 && (at - first) % tile < tile - 2)
                    inside.push_back(Step(image, at, row));
            std::nth_element(inside.begin(), inside.begin() + long(inside.size() / 2), inside.end());
            const double usual = inside[inside.size() / 2];
            for (int edge = first; edge < length; edge += tile) {
                if (edge < 2)
                    continue;
                EXPECT_LE(Step(image, edge, row), usual + 4)
                    << (row ? "the row " : "the column ") << edge << " where two tiles meet";
                EXPECT_LE(Step(image, edge - 1, row), usual + 4)
                    << (row ? "the last row " : "the last column ") << edge - 1 << " of a tile";
            }
        }
    }
}

} // namespace
