// A run replayed with the same input and the same save, driven by its frames (VORN_CLOCK=frames) and with one seed
// (VORN_SEED=1), plays the same game each time: the real first story level with its waves coming and the gun
// firing, the monsters where they were at each moment and the last frame the same to the pixel.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h). Lines
// typed into the developer console at the start make the player too tough to die, skip the level's story page
// (its steps count as played), and have the level's script state print every 20 fixed steps how many entities
// there are and where they are, summed.

#include "tests/apps/zentarok/StoryRun.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace ZentarokTest;

const char* const kWatchLines[] = {
    "Player:SetHitPoints(1000000) LevelTicks=40",
    "local t=Tick local n=0 function Tick() t() n=n+1 if n%20==0 then local it=EntityManager:GetIterator() "
    "local c,sx,sy=0,0,0 local e=it:GetNext() while e do local x,y=e:GetPos() c=c+1 sx=sx+x sy=sy+y "
    "e=it:GetNext() end print(string.format('ENTITIES %d %d %.3f %.3f',n,c,sx,sy)) end end",
};

class Replay : public StoryRun {
protected:
    struct Played {
        std::string entities;   // the ENTITIES lines, in order
        Image last;
    };

    Played PlayOnce(const ScreenSize& screen, const std::string& input, int frames) {
        Played played;
        EXPECT_EQ(Play(screen, input, frames), 0) << Output();
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("ENTITIES ", 0) == 0)
                played.entities += line + "\n";
        EXPECT_TRUE(ReadPng(dir + "/last.png", played.last));
        return played;
    }
};

// Three runs of the same input. The ground, the HUD (its arrows pulse on the game's clock) and every monster and
// shot are in the last frame, so a step of the game taken at another moment in one run shows there too.
TEST_F(Replay, TheSameInputPlaysTheSameGameEachTime) {
    const ScreenSize screen{1024, 600, 2.0f};
    std::string input = ToTheLevel(screen, kWatchLines);
    // The aim pad taken on the right and pushed right, again every second: the gun fires at what comes.
    for (int frame = 800; frame <= 1400; frame += 60)
        input += std::to_string(frame - 1) + " touchup 1 900 450\n" + std::to_string(frame) +
                 " touchdown 1 900 450\n" + std::to_string(frame + 2) + " touchmove 1 960 450\n";
    const Played first = PlayOnce(screen, input, 1400);
    ASSERT_GT(std::count(first.entities.begin(), first.entities.end(), '\n'), 30) << Output();
    ASSERT_GT(first.last.width, 0);
    for (int run = 2; run <= 3; ++run) {
        const Played again = PlayOnce(screen, input, 1400);
        EXPECT_EQ(again.entities, first.entities) << "run " << run;
        EXPECT_TRUE(again.last.rgb == first.last.rgb) << "run " << run << ": the last frame differs";
    }
}

} // namespace
