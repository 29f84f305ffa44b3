// A busy frame of the real first story level on a 1024 x 600 screen (the retina art set) draws from few textures:
// every change of texture ends a batch of the renderer, so a frame that hops between atlases costs draw calls.
// Lines of Lua typed at the start (they wait for the level) hold the waves back, keep the player alive, and a
// second into the level set a crowd of the first world's monster kinds around it (tentaclers, squeezers, fish,
// mixed so that the depth-sorted walk of the world meets every kind in turn), with pickups on the floor. Late in
// the run the console's "drawstats" prints the renderer's figures for the frame before it.
//
// The bound is a regression guard, taken from the measured figure with headroom, not a speed test. The frame it
// counts has the console open over the play (the line is typed there), which adds its own few switches.

#include "tests/apps/zentarok/StoryRun.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using namespace ZentarokTest;

const char* const kBusyLines[] = {
    "LevelPaused=true CurrentLevel.tutorial=nil",
    "local k={EntityType.OctopusSimple,EntityType.SqueezerSimple,EntityType.FishSimple,EntityType.OctopusChaser,"
    "EntityType.SqueezerTurning,EntityType.OctopusShotAware} "
    "function Crowd() local x,y=PlayerPosition() for i=1,48 do local a=i*0.77 local r=70+i*5 "
    "EntityManager:Add(x+math.cos(a)*r,y+math.sin(a)*r*0.6,k[i%6+1]) end "
    "for i=1,6 do DropPickup('Health',x-120+i*40,y+60) end end",
    "local t=Tick local n=0 function Tick() t() n=n+1 if Player then Player:SetHitPoints(1000000) end "
    "if n==60 then Crowd() end if n%60==0 then print('ALIVE',EntityManager:Count()) end end",
};

class BusyFrame : public StoryRun {
protected:
    struct DrawStats {
        long long drawCalls = -1, textureSwitches = -1, quads = -1;
    };
    // The last "drawstats: frame <n> draw calls <d> texture switches <t> quads <q>" the run printed.
    DrawStats LastDrawStats() {
        DrawStats last;
        std::istringstream lines(Output());
        std::string line;
        while (std::getline(lines, line)) {
            long long frame = 0;
            DrawStats s;
            if (std::sscanf(line.c_str(), "drawstats: frame %lld draw calls %lld texture switches %lld quads %lld",
                            &frame, &s.drawCalls, &s.textureSwitches, &s.quads) == 4)
                last = s;
        }
        return last;
    }
};

TEST_F(BusyFrame, ACrowdOfTheFirstWorldsMonstersDrawsWithFewTextureSwitches) {
    const ScreenSize screen{1024, 600, 2.0f};
    std::string input = ToTheLevel(screen, kBusyLines);
    constexpr int kStatsAt = 1200;
    input += ConsoleLine(kStatsAt, "drawstats");
    ASSERT_EQ(Play(screen, input, kStatsAt + 30), 0) << Output();

    const DrawStats stats = LastDrawStats();
    ASSERT_GE(stats.textureSwitches, 0) << Output();
    std::printf("busy frame: draw calls %lld texture switches %lld quads %lld\n", stats.drawCalls,
                stats.textureSwitches, stats.quads);
    // A crowd on screen: the frame is busy, not a menu or a loading screen.
    EXPECT_GT(stats.quads, 200) << Output();
    // About five are measured (the world, the HUD's atlas and fonts, the console's font); a frame that hops between
    // atlases again, one per monster kind, takes sixty.
    EXPECT_LE(stats.textureSwitches, 12) << Output();
}

} // namespace
